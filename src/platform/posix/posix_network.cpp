// Interface scan through getifaddrs.
#include "platform/posix/posix_network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace zentrip {

bool PosixNetwork::connected() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (const ifaddrs* a = list; a != nullptr && !found; a = a->ifa_next) {
    // An entry may carry no address, and reading sa_family from it would dereference null.
    if (a->ifa_addr == nullptr) continue;
    const int family = a->ifa_addr->sa_family;
    const unsigned flags = a->ifa_flags;
    // An enabled interface with its cable unplugged can be up yet not running.
    found = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 &&
            (flags & IFF_LOOPBACK) == 0;
  }
  // A match ends the loop through found, not a return, so this still runs.
  freeifaddrs(list);
  return found;
}

}  // namespace zentrip
