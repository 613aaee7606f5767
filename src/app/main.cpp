// Entry point: hands the command line to the app and returns its exit code.
#include "app/app_main.h"

int main(int argc, char** argv) { return zentrip::app_main(argc, argv); }
