/*
 * Moves, ages and emits particles, one step per Simulate call. Each step updates the living
 * particles first and emits afterwards, so a newborn isn't aged twice in its first frame. Stopping
 * ends emission, but later steps still age what is left, as they don't depend on playing_.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace engine {

namespace {
constexpr int kParticleLimit = 10000;
}

void ParticleSystem::Awake() {
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 1, kParticleLimit)));
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    if (emitting_) return;
    if (!playing_) {
        rng_.Seed(randomSeed);
        cycleTime_ = 0;
        emitDebt_ = 0;
    }
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 1, kParticleLimit)));
    playing_ = emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Emit(float age) {
    const Transform& t = transform();
    // A direction inside the cone round forward: uniform in angle round the axis, and in the cone's cap.
    const float spread = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
    const float cosMax = std::cos(spread);
    // Area on a sphere's cap is proportional to the range of the cosine, so drawing the cosine
    // evenly avoids crowding near the axis. With a coneAngle of 90, a draw of 0.5 gives cosA =
    // 0.5, which is 60 degrees off the axis.
    const float cosA = 1.0f - rng_.Value() * (1.0f - cosMax);
    const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    const float turn = rng_.Value() * glm::two_pi<float>();
    const Vec3 local(sinA * std::cos(turn), sinA * std::sin(turn), cosA);
    Particle p;
    p.velocity = t.rotation() * local * startSpeed;
    // The exact path after `age` seconds of flight. It needs the launch velocity, so gravity is
    // added to the velocity afterwards.
    p.position = t.position() + p.velocity * age + 0.5f * gravity * age * age;
    p.velocity += gravity * age;
    p.age = age;
    p.lifetime = std::max(0.001f, startLifetime);
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age what is out; a dead particle's place goes to the last one (order stays deterministic).
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            // i stays put, because the particle moved into this place hasn't been aged yet.
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float life = p.age / p.lifetime;
        p.size = startSize * (1.0f + (endSizeScale - 1.0f) * life);
        p.color.a = fadeOut ? startColor.a * (1.0f - life) : startColor.a;
        ++i;
    }
    if (emitting_) {
        const float rate = std::max(0.0f, emissionRate);
        const float cycle = std::max(0.001f, duration);
        float emitFor = dt;
        if (!looping && cycleTime_ + dt >= cycle) {
            // With duration 5, cycleTime_ 4.9 and dt 0.25, just the last 0.1 seconds of the cycle
            // emit.
            emitFor = std::max(0.0f, cycle - cycleTime_);
            emitting_ = false;
        }
        cycleTime_ = looping ? std::fmod(cycleTime_ + dt, cycle) : cycleTime_ + dt;
        emitDebt_ += rate * emitFor;
        const auto capacity = static_cast<size_t>(std::clamp(maxParticles, 1, kParticleLimit));
        // Spread this frame's births over the frame, the earliest oldest.
        const int births = static_cast<int>(emitDebt_);
        // At rate 20 and dt 0.12 a debt of 2.4 gives two births, aged 0.08 and 0.04, and carries
        // 0.4 over. Births that find the store full are dropped, not owed.
        emitDebt_ -= static_cast<float>(births);
        for (int b = 0; b < births; ++b) {
            if (particles_.size() >= capacity) break;
            Emit(dt * (1.0f - static_cast<float>(b + 1) / static_cast<float>(births + 1)));
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
