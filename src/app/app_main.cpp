// Placeholder until the runner lands.
#include "app/app_main.h"

namespace zentrip {
int app_main(int, char**) { return 0; }
}
