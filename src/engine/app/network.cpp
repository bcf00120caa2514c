#include <ifaddrs.h>
#include <net/if.h>

#include "engine/app/application.h"

namespace engine::Application {

// Some interface other than the loopback one is up. That is not proof that a server answers, but it is what
// an offline machine (no cable, no radio) lacks.
bool MachineHasNetwork() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (const ifaddrs* i = list; i && !up; i = i->ifa_next)
        up = (i->ifa_flags & IFF_UP) != 0 && (i->ifa_flags & IFF_LOOPBACK) == 0;
    freeifaddrs(list);
    return up;
}

}  // namespace engine::Application
