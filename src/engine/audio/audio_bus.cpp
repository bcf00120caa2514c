/*
 * Keeps one clamped volume per bus and a counter that moves only when a stored level really
 * changes, so setting the same volume again costs sources nothing.
 */
#include "engine/audio/audio_bus.h"

namespace engine::audio {
namespace {

float volumes[2] = {1, 1};
uint64_t changes = 0;

}  // namespace

void SetBusVolume(Bus bus, float volume) {
    const float v = volume > 0 ? (volume < 1 ? volume : 1) : 0;
    float& held = volumes[bus == Bus::Music ? 0 : 1];
    if (held == v) return;
    held = v;
    ++changes;
}

float BusVolume(Bus bus) {
    return volumes[bus == Bus::Music ? 0 : 1];
}

uint64_t BusChanges() {
    return changes;
}

}  // namespace engine::audio
