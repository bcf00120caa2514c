#include "engine/app/application.h"

namespace engine::Application {

bool MachineHasNetwork() {
    return false;  // filled in with the machine's interfaces
}

}  // namespace engine::Application
