#pragma once
// A particle effect (exhaust, nitro flame, sparkles), simulated here every frame so that a backend only draws
// camera-facing squares and every run with the same frame times gives the same particles.
//
// Particles live in world space: they leave the emitter where it was when they were born. Emission runs from
// Play until Stop (or, without looping, for `duration` seconds); particles already out live their lifetime.
// The only allocation is the particle store, reserved by Play for `maxParticles`; a frame allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/math/math.h"
#include "engine/render/enabled_list.h"
#include "engine/scene/component.h"

namespace engine {

struct Particle {
    Vec3 position{0};             // world units
    Vec3 velocity{0};             // world units per second
    float age = 0, lifetime = 1;  // seconds
    float size = 1;               // edge of the square, world units
    Rgba color;
};

class ParticleSystem : public ComponentOf<ParticleSystem> {
  public:
    // Designer settings.
    float duration = 5;       // seconds of one emission cycle
    bool looping = true;      // start the next cycle when one ends
    bool playOnAwake = true;  // Play when the object is made or cloned
    float emissionRate = 20;  // particles per second, >= 0
    int maxParticles = 200;   // 1..10000 alive at once; more are not emitted
    float startLifetime = 1;  // seconds
    float startSpeed = 3;     // world units per second along the emission direction
    float startSize = 0.4f;   // world units
    float endSizeScale = 1;   // size at the end of life as a factor of the start size
    Rgba startColor{1, 1, 1, 1};
    bool fadeOut = true;      // alpha falls linearly to 0 over a particle's life
    float coneAngle = 20;     // degrees between the object's forward axis and the widest direction
    Vec3 gravity{0};          // world units per second squared
    uint64_t randomSeed = 1;  // each Play from a stop replays the same particles

    void Play();
    // Ends emission; with `clear` the particles out go at once, else they live their lifetime.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // From Play until Stop, or until a non-looping cycle has ended and its last particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances by `dt` seconds of scaled time; Update calls it with the frame time.
    void Simulate(float dt);

    // The particle buffer is made here, when the effect is made or cloned, so playing it allocates nothing.
    void Awake() override;
    void Update() override;
    void OnEnable() override { EnabledList<ParticleSystem>::Add(this); }
    void OnDisable() override { EnabledList<ParticleSystem>::Remove(this); }

  private:
    friend class EnabledList<ParticleSystem>;
    void Emit(float age);

    std::vector<Particle> particles_;
    Rng rng_;
    float cycleTime_ = 0;  // seconds into the current emission cycle
    float emitDebt_ = 0;   // particles owed to the emission rate, fractional
    bool playing_ = false, emitting_ = false;
    ListSlot listSlot_;
};

}  // namespace engine
