/*
 * Keeps a quit flag that stays set until ClearQuitRequest, and an optional network query that
 * replaces MachineHasNetwork while it is non-null.
 */
#include "engine/app/application.h"

#include <atomic>

namespace engine::Application {
namespace {
std::atomic<bool> quitRequested{false};
bool (*networkQuery)() = nullptr;
}  // namespace

void Quit() {
    quitRequested = true;
}
bool QuitRequested() {
    return quitRequested;
}
void ClearQuitRequest() {
    quitRequested = false;
}

bool IsNetworkReachable() {
    return networkQuery ? networkQuery() : MachineHasNetwork();
}
void SetNetworkQuery(bool (*query)()) {
    networkQuery = query;
}

}  // namespace engine::Application
