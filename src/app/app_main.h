// The app's entry: parses the command line and runs the desktop loop or the headless runner.
#pragma once

namespace zentrip {
int app_main(int argc, char** argv);
}
