/*
 * Holds the process's current service as an atomic, non-owning pointer, so any thread may read or
 * replace it.
 */
#include "engine/ads/ad_service.h"

#include <atomic>

namespace engine::ads {
namespace {
std::atomic<AdService*> current{nullptr};
}  // namespace

void SetCurrentService(AdService* service) {
    current = service;
}
AdService* CurrentService() {
    return current;
}

}  // namespace engine::ads
