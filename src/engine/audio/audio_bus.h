#pragma once
// The two buses every sound goes through: the music and the effects, each with a volume the player sets.
// A source names its bus (AudioSource::bus); what it sends the device is its own volume times its bus's.
// A change of a bus's volume reaches every voice that sounds on the next frame's source updates.
//
// Main thread only, like every audio call.
#include <cstdint>

namespace engine::audio {

enum class Bus { Music, Effects };

// 0..1 (clamped; NaN counts as 0); 1 until set.
void SetBusVolume(Bus bus, float volume);
float BusVolume(Bus bus);
// Counts the changes of either bus's volume, so a source can tell that its voices need the new level.
uint64_t BusChanges();

}  // namespace engine::audio
