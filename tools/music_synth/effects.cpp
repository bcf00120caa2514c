#include "effects.h"

#include <cmath>

namespace synth {
namespace {

float Fall(double seconds) {
    return static_cast<float>(std::exp(-1.0 / (seconds * kRate)));
}

// A crash: a low thump that drops in pitch, a burst of noise whose brightness dies away, and a short
// metallic ring, driven into soft clipping.
Mix Impact() {
    Mix m(0.5);
    Noise noise(0xc0ffee);
    float thumpPhase = 0, ringA = 0, ringB = 0, lp = 0;
    float amp = 1, sweep = 1, bright = 1, ring = 1;
    const float ampFall = Fall(0.12), sweepFall = Fall(0.05), brightFall = Fall(0.06), ringFall = Fall(0.05);
    for (size_t i = 0; i < m.samples.size(); ++i) {
        const float n = noise.Next();
        lp += (0.05f + 0.6f * bright) * (n - lp);
        thumpPhase += (35.0f + 90.0f * sweep) / kRate;
        thumpPhase -= static_cast<float>(static_cast<int>(thumpPhase));
        ringA += 310.0f / kRate;
        ringA -= static_cast<float>(static_cast<int>(ringA));
        ringB += 447.0f / kRate;
        ringB -= static_cast<float>(static_cast<int>(ringB));
        float s = 0.9f * amp * Sine01(thumpPhase) + 0.8f * amp * lp +
                  0.25f * ring * ((ringA < 0.5f ? 1.0f : -1.0f) + (ringB < 0.5f ? 1.0f : -1.0f));
        s *= 1.6f;
        s = s / (1.0f + (s < 0 ? -s : s));  // soft clip: the crunch
        m.samples[i] = s;
        amp *= ampFall;
        sweep *= sweepFall;
        bright *= brightFall;
        ring *= ringFall;
    }
    Finish(m, 0.9f, 0.05);
    return m;
}

// A coin: two bright square notes, the second a fourth above and ringing out.
Mix Bonus1() {
    Mix m(0.32);
    const Voice v{.wave = Wave::Square,
                  .pulseWidth = 0.5f,
                  .attack = 0.001f,
                  .decay = 0.2f,
                  .sustain = 0.0f,
                  .release = 0.02f,
                  .cutoff = 6000,
                  .gain = 0.5f};
    AddNote(m, 0.0, 0.06, NoteFrequency(83), 0.9f, v);   // B5
    AddNote(m, 0.06, 0.24, NoteFrequency(88), 1.0f, v);  // E6
    Finish(m, 0.85f, 0.03);
    return m;
}

// A power-up: a quick rising arpeggio that ends on a held, wavering note.
Mix Bonus2() {
    Mix m(0.6);
    const Voice v{.wave = Wave::Triangle,
                  .attack = 0.002f,
                  .decay = 0.1f,
                  .sustain = 0.6f,
                  .release = 0.05f,
                  .gain = 0.5f};
    const Voice top{.wave = Wave::Square,
                    .pulseWidth = 0.25f,
                    .attack = 0.002f,
                    .decay = 0.3f,
                    .sustain = 0.3f,
                    .release = 0.1f,
                    .cutoff = 5000,
                    .vibratoDepth = 0.4f,
                    .vibratoRate = 9,
                    .vibratoDelay = 0.05f,
                    .gain = 0.25f};
    const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i)
        AddNote(m, i * 0.07, 0.06, NoteFrequency(notes[i]), 0.8f, v);
    AddNote(m, 0.28, 0.22, NoteFrequency(88), 1.0f, v);
    AddNote(m, 0.28, 0.22, NoteFrequency(88), 1.0f, top);
    Finish(m, 0.85f, 0.08);
    return m;
}

// A click: a very short high blip with a tick of noise at its front.
Mix ButtonClick() {
    Mix m(0.06);
    Noise noise(77);
    float phase = 0, amp = 1, tick = 1;
    const float ampFall = Fall(0.008), tickFall = Fall(0.0015);
    for (size_t i = 0; i < m.samples.size(); ++i) {
        phase += 1800.0f / kRate;
        phase -= static_cast<float>(static_cast<int>(phase));
        m.samples[i] = amp * Sine01(phase) + 0.5f * tick * noise.Next();
        amp *= ampFall;
        tick *= tickFall;
    }
    Finish(m, 0.7f, 0.01);
    return m;
}

}  // namespace

std::vector<Effect> GameEffects() {
    std::vector<Effect> out;
    out.push_back({"impact", Impact()});
    out.push_back({"bonus1", Bonus1()});
    out.push_back({"bonus2", Bonus2()});
    out.push_back({"button_click", ButtonClick()});
    return out;
}

}  // namespace synth
