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

// The win: a bright major fanfare, three rising notes and a held chord with a shimmer on top.
Mix WinSting() {
    Mix m(1.6);
    const Voice brass{.wave = Wave::Saw,
                      .detuneCents = 8,
                      .attack = 0.01f,
                      .decay = 0.25f,
                      .sustain = 0.7f,
                      .release = 0.35f,
                      .cutoff = 3500,
                      .gain = 0.28f};
    const Voice bell{.wave = Wave::Fm,
                     .attack = 0.002f,
                     .decay = 0.6f,
                     .sustain = 0.0f,
                     .release = 0.3f,
                     .fmRatio = 3.5f,
                     .fmIndex = 1.2f,
                     .gain = 0.18f};
    const int run[] = {67, 72, 76};  // G4 C5 E5
    for (int i = 0; i < 3; ++i)
        AddNote(m, i * 0.12, 0.11, NoteFrequency(run[i]), 0.8f, brass);
    for (int note : {72, 76, 79, 84})  // C major, held
        AddNote(m, 0.36, 0.8, NoteFrequency(note), 0.9f, brass);
    AddNote(m, 0.36, 0.4, NoteFrequency(96), 0.8f, bell);
    AddNote(m, 0.5, 0.4, NoteFrequency(91), 0.6f, bell);
    Finish(m, 0.85f, 0.25);
    return m;
}

// The loss: two falling notes a tritone apart over a low, dying minor chord.
Mix LoseSting() {
    Mix m(1.5);
    const Voice horn{.wave = Wave::Square,
                     .pulseWidth = 0.35f,
                     .attack = 0.02f,
                     .decay = 0.3f,
                     .sustain = 0.6f,
                     .release = 0.4f,
                     .cutoff = 1800,
                     .vibratoDepth = 0.25f,
                     .vibratoRate = 5,
                     .vibratoDelay = 0.3f,
                     .gain = 0.3f};
    AddNote(m, 0.0, 0.28, NoteFrequency(64), 0.9f, horn);  // E4
    AddNote(m, 0.3, 0.28, NoteFrequency(58), 0.9f, horn);  // B-flat 3
    for (int note : {45, 52, 57, 60})                      // A minor, low
        AddNote(m, 0.6, 0.6, NoteFrequency(note), 0.8f, horn);
    Finish(m, 0.8f, 0.35);
    return m;
}

}  // namespace

std::vector<Effect> GameEffects() {
    std::vector<Effect> out;
    out.push_back({"impact", Impact()});
    out.push_back({"bonus1", Bonus1()});
    out.push_back({"bonus2", Bonus2()});
    out.push_back({"button_click", ButtonClick()});
    out.push_back({"win_sting", WinSting()});
    out.push_back({"lose_sting", LoseSting()});
    return out;
}

}  // namespace synth
