#pragma once
// The sound-making parts of the music tool: oscillators, envelopes, filters, noise, and a mono mix buffer.
//
// Everything is plain float arithmetic in a fixed order, with no library maths per sample, so the same
// source gives the same bytes on every build. Times are in seconds, frequencies in Hz, levels 0..1.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

inline constexpr int kRate = 22050;  // frames per second of everything the tool writes

// A mono buffer of a fixed length that notes are added into.
struct Mix {
    explicit Mix(double seconds) : samples(static_cast<size_t>(seconds * kRate + 0.5), 0.0f) {}
    std::vector<float> samples;
    size_t Frame(double seconds) const {
        return seconds <= 0 ? 0 : static_cast<size_t>(seconds * kRate + 0.5);
    }
};

// sin(2 pi p) for a phase p in [0, 1), to about 1e-5.
float Sine01(float p);

// A small deterministic noise source (xorshift32), values in -1..1.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float Next();
    uint32_t NextU32();

  private:
    uint32_t state_;
};

enum class Wave { Sine, Triangle, Saw, Square, Fm };

// An instrument's tone and shape.
struct Voice {
    Wave wave = Wave::Saw;
    float pulseWidth = 0.5f;  // Square: the share of the cycle that is high
    float detuneCents = 0;    // a second oscillator this far above (0: none); Saw and Square only
    float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.05f;  // seconds, level, seconds
    float cutoff = 0;        // one-pole low-pass corner in Hz (0: open)
    float cutoffBoost = 0;   // the corner starts this many times higher and falls back over `decay`
    float vibratoDepth = 0;  // semitones
    float vibratoRate = 5;   // Hz
    float vibratoDelay = 0.2f;
    float fmRatio = 1, fmIndex = 0;  // Fm: modulator frequency ratio and depth (which decays with the note)
    float gain = 0.3f;
};

// Adds one note of `voice` to `mix`: it starts at `start`, is held `length` seconds and then released.
void AddNote(Mix& mix, double start, double length, float frequency, float velocity, const Voice& voice);

// The frequency of MIDI note `note` (69 is A 440 Hz).
float NoteFrequency(int note);

// Drums, each added at `start` with a level.
void AddKick(Mix& mix, double start, float level);
void AddSnare(Mix& mix, double start, float level, uint32_t seed);
void AddHat(Mix& mix, double start, float level, bool open, uint32_t seed);

// Scales the mix so its loudest sample is `peak`, and fades the last `fadeSeconds` out to silence.
void Finish(Mix& mix, float peak, double fadeSeconds);
// The mix as signed 16-bit samples, rounded.
std::vector<int16_t> ToPcm(const Mix& mix);

}  // namespace synth
