/*
 * Turns notes and drum hits into samples and the finished mix into 16-bit values. Each Add
 * function adds its sound to what the mix already holds, from its start time on and cut at the
 * mix's end, so sounds can overlap freely. Phases count cycles from 0 to 1, not radians, and are
 * wrapped after each step. Sums may pass full scale while sounds are being added; Finish then
 * removes any constant offset, scales to the wanted peak and fades the end, and so belongs between
 * the last sound and ToPcm. Noise comes only from the seeds passed in, which makes the output
 * repeatable.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// The step correction that takes the aliasing edge off a saw or square (polyBLEP).
float Blep(float t, float dt) {
    // Here t is the phase and dt its step per sample. The correction is nonzero only within one
    // step of the wrap: it rises from 0 to 1 just before it, then from -1 back to 0 just after it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Expects p at or above 0; a negative phase would pass through unchanged. 2.75 becomes 0.75.
float Wrap(float p) {
    return p >= 1.0f ? p - static_cast<float>(static_cast<int>(p)) : p;
}

float Saw(float p, float dt) {
    // At p = 0 the bare ramp is -1 and the correction -1, so the result is 0, the middle of the
    // jump.
    return 2.0f * p - 1.0f - Blep(p, dt);
}

float Square(float p, float dt, float width) {
    float v = p < width ? 1.0f : -1.0f;
    v += Blep(p, dt);
    // The falling edge sits at p = width, so the phase is shifted until that edge falls on the
    // wrap: with width 0.25, p = 0.25 becomes 1.0 and wraps to 0.
    v -= Blep(Wrap(p + 1.0f - width), dt);
    return v;
}

// The per-sample factor of an exponential fall by e over `seconds`.
float DecayFactor(double seconds) {
    // Multiplying by this once per sample gives the curve without an exp each time. The time must
    // be above 0, so AddNote tests a voice's decay first.
    return static_cast<float>(std::exp(-1.0 / (seconds * kRate)));
}

}  // namespace

float Sine01(float p) {
    float x = p < 0.5f ? p : p - 1.0f;  // -0.5..0.5
    // Folds the half cycle onto the quarter around 0, where the series below is accurate: p = 0.4
    // becomes 0.1, which has the same sine, about 0.588.
    if (x > 0.25f) x = 0.5f - x;
    if (x < -0.25f) x = -0.5f - x;  // -0.25..0.25, same sine
    const float y = kTwoPi * x;
    const float y2 = y * y;
    // The Taylor series up to the ninth power, nested. At the quarter's end its error is about
    // four millionths.
    return y * (1.0f - y2 / 6.0f * (1.0f - y2 / 20.0f * (1.0f - y2 / 42.0f * (1.0f - y2 / 72.0f))));
}

uint32_t Noise::NextU32() {
    // A xorshift step. A state of 0 would stay 0 for good, so the state must start as something
    // else.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

float Noise::Next() {
    // The upper 24 bits fit a float exactly, so the result covers -1 up to just below 1.
    return static_cast<float>(NextU32() >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

float NoteFrequency(int note) {
    // MIDI note 69 is A at 440 Hz and 12 notes double the frequency, so 57 gives 220 Hz.
    return static_cast<float>(440.0 * std::pow(2.0, (note - 69) / 12.0));
}

// Adds one note: an oscillator, shaped by a linear envelope and an optional low-pass. The length
// covers attack, decay and sustain; the release comes on top of it.
void AddNote(Mix& mix, double start, double length, float frequency, float velocity, const Voice& v) {
    const size_t first = mix.Frame(start);
    const size_t held = static_cast<size_t>(length * kRate);
    const size_t total = held + static_cast<size_t>(v.release * kRate) + 1;
    // For a start past the mix's end this is below or equal to first, and the loop does nothing.
    const size_t end = first + total < mix.samples.size() ? first + total : mix.samples.size();
    const float dt = frequency / kRate;
    const float dt2 = dt * static_cast<float>(std::pow(2.0, v.detuneCents / 1200.0));
    // A time of 0 gives a step of 1, which completes the stage in a single sample instead of
    // dividing by zero.
    const float attackStep = v.attack > 0 ? 1.0f / (v.attack * kRate) : 1.0f;
    const float decayStep = v.decay > 0 ? (1.0f - v.sustain) / (v.decay * kRate) : 1.0f;
    const float vibStep = v.vibratoRate / kRate;
    const float vibDepth = static_cast<float>(std::pow(2.0, v.vibratoDepth / 12.0)) - 1.0f;
    const size_t vibFrom = static_cast<size_t>(v.vibratoDelay * kRate);
    const float boostFall = v.decay > 0 ? DecayFactor(v.decay) : 0.0f;
    const float fmFall = DecayFactor(0.4);

    // The second oscillator starts at another point of its cycle, so a detuned pair does not begin
    // in step.
    float phase = 0, phase2 = 0.37f, modPhase = 0, vibPhase = 0;
    float env = 0, releaseStep = 0, lp = 0, boost = v.cutoffBoost, fm = v.fmIndex;
    enum { Attack, Decay, Sustain, Release } stage = Attack;
    for (size_t i = first, n = 0; i < end; ++i, ++n) {
        if (n == held && stage != Release) {
            stage = Release;
            // Releases from the level reached so far, so a note that ends during its attack or
            // decay fades without a jump.
            releaseStep = env / (v.release > 0 ? v.release * kRate : 1.0f);
        }
        switch (stage) {
            case Attack:
                env += attackStep;
                if (env >= 1.0f) {
                    env = 1.0f;
                    stage = Decay;
                }
                break;
            case Decay:
                env -= decayStep;
                if (env <= v.sustain) {
                    env = v.sustain;
                    stage = Sustain;
                }
                break;
            case Sustain:
                break;
            case Release:
                env -= releaseStep;
                if (env <= 0) env = 0;
                break;
        }
        float step = dt, step2 = dt2;
        if (v.vibratoDepth > 0 && n >= vibFrom) {
            vibPhase = Wrap(vibPhase + vibStep);
            // The depth is in semitones: 0.4 moves the frequency up by about 2.3% at the peak.
            const float wobble = 1.0f + vibDepth * Sine01(vibPhase);
            step *= wobble;
            step2 *= wobble;
        }
        float s = 0;
        switch (v.wave) {
            case Wave::Sine:
                s = Sine01(phase);
                break;
            case Wave::Triangle:
                s = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
                break;
            case Wave::Saw:
                s = Saw(phase, step);
                // Two full waves could reach 2; the factor holds the pair to about 1.2.
                if (v.detuneCents != 0) s = 0.6f * (s + Saw(phase2, step2));
                break;
            case Wave::Square:
                s = Square(phase, step, v.pulseWidth);
                if (v.detuneCents != 0) s = 0.6f * (s + Square(phase2, step2, v.pulseWidth));
                break;
            case Wave::Fm: {
                modPhase = Wrap(modPhase + step * v.fmRatio);
                // Phase modulation; the 2 keeps the argument positive for Wrap while the index stays
                // below 12.
                s = Sine01(Wrap(phase + 2.0f + fm * 0.159f * Sine01(modPhase)));
                // The index fades as the note rings, so its overtones die away and leave a plainer
                // tone.
                fm *= fmFall;
                break;
            }
        }
        phase = Wrap(phase + step);
        phase2 = Wrap(phase2 + step2);
        if (v.cutoff > 0) {
            const float corner = v.cutoff * (1.0f + boost);
            float a = kTwoPi * corner / kRate;
            // From about 3509 Hz at a rate of 22050 the factor reaches 1 and the filter passes the
            // input as it is. Without the limit, a high corner would make it overshoot and grow.
            if (a > 1.0f) a = 1.0f;
            lp += a * (s - lp);
            s = lp;
            boost *= boostFall;
        }
        mix.samples[i] += s * env * velocity * v.gain;
    }
}

void AddKick(Mix& mix, double start, float level) {
    const size_t first = mix.Frame(start);
    const size_t end = std::min(mix.samples.size(), first + static_cast<size_t>(0.35 * kRate));
    const float ampFall = DecayFactor(0.11), pitchFall = DecayFactor(0.035), clickFall = DecayFactor(0.002);
    float amp = 1, sweep = 1, click = 1, phase = 0;
    for (size_t i = first; i < end; ++i) {
        // The pitch falls from 165 Hz towards 45 Hz; after 0.035 s it is near 89 Hz.
        const float f = 45.0f + 120.0f * sweep;
        phase = Wrap(phase + f / kRate);
        mix.samples[i] += level * (amp * Sine01(phase) + 0.3f * click);
        amp *= ampFall;
        sweep *= pitchFall;
        click *= clickFall;
    }
}

void AddSnare(Mix& mix, double start, float level, uint32_t seed) {
    Noise noise(seed);
    const size_t first = mix.Frame(start);
    const size_t end = std::min(mix.samples.size(), first + static_cast<size_t>(0.25 * kRate));
    const float toneFall = DecayFactor(0.04), noiseFall = DecayFactor(0.07);
    float tone = 1, hiss = 1, phase = 0, lp = 0;
    for (size_t i = first; i < end; ++i) {
        const float n = noise.Next();
        lp += 0.25f * (n - lp);
        phase = Wrap(phase + 190.0f / kRate);
        // The noise minus its low-passed copy leaves the hiss, which outlasts the 190 Hz tone.
        mix.samples[i] += level * (0.5f * tone * Sine01(phase) + 0.6f * hiss * (n - lp));
        tone *= toneFall;
        hiss *= noiseFall;
    }
}

void AddHat(Mix& mix, double start, float level, bool open, uint32_t seed) {
    Noise noise(seed);
    const size_t first = mix.Frame(start);
    // By these cut-offs the hat has fallen to about 2% of its level when open and 1% when closed,
    // so the end is hardly heard.
    const double seconds = open ? 0.3 : 0.07;
    const size_t end = std::min(mix.samples.size(), first + static_cast<size_t>(seconds * kRate));
    const float fall = DecayFactor(open ? 0.08 : 0.015);
    float amp = 1, lp = 0;
    for (size_t i = first; i < end; ++i) {
        const float n = noise.Next();
        lp += 0.6f * (n - lp);
        mix.samples[i] += level * amp * (n - lp);  // what the low-pass leaves out: the top end
        amp *= fall;
    }
}

void Finish(Mix& mix, float peak, double fadeSeconds) {
    float loudest = 0;
    // A DC blocker first, so the peak is measured on what will be heard.
    float prevIn = 0, prevOut = 0;
    for (float& s : mix.samples) {
        // A steady input cancels against the previous sample and what remains shrinks by 0.995 a
        // step. The kick's click, which is always positive, adds such an offset.
        const float out = s - prevIn + 0.995f * prevOut;
        prevIn = s;
        prevOut = out;
        s = out;
        const float a = s < 0 ? -s : s;
        if (a > loudest) loudest = a;
    }
    // A silent mix gets gain 0 instead of a division by zero. Otherwise a loudest sample of 2.0
    // with peak 0.89 gives 0.445.
    const float gain = loudest > 0 ? peak / loudest : 0;
    // A fade longer than the mix is shortened to it, which keeps the subtraction below from
    // wrapping.
    const size_t fade = std::min(mix.samples.size(), static_cast<size_t>(fadeSeconds * kRate));
    const size_t fadeFrom = mix.samples.size() - fade;
    for (size_t i = 0; i < mix.samples.size(); ++i) {
        float g = gain;
        if (i >= fadeFrom && fade > 0)
            g *= static_cast<float>(mix.samples.size() - i) / static_cast<float>(fade);
        mix.samples[i] *= g;
    }
}

std::vector<int16_t> ToPcm(const Mix& mix) {
    std::vector<int16_t> out(mix.samples.size());
    for (size_t i = 0; i < out.size(); ++i) {
        float s = mix.samples[i] * 32767.0f;
        s = s > 32767.0f ? 32767.0f : (s < -32768.0f ? -32768.0f : s);
        // Rounds to nearest, since the cast drops the fraction. Clamping first keeps this in
        // range: 32767.5 still becomes 32767.
        out[i] = static_cast<int16_t>(s < 0 ? s - 0.5f : s + 0.5f);
    }
    return out;
}

}  // namespace synth
