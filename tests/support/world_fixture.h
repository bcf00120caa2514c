#pragma once
// A fresh world for every test, with a reseeded shared random source and an in-memory settings store.
// Its teardown checks that no class-wide event still has a listener.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_bus.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

namespace testing_support {

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::log::Clear();
        engine::log::SetEchoLevel(engine::LogLevel::Error);
        engine::random::InitState(12345);
        engine::Input::Reset();
        store_ = engine::SettingsStore::InMemory();
        engine::settings::Use(store_.get());
        for (auto bus : {engine::audio::Bus::Music, engine::audio::Bus::Effects})
            engine::audio::SetBusVolume(bus, 1);
        world_ = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world_.reset();
        EXPECT_EQ(engine::World::LastTeardownListeners(), "") << "listeners left after the world's teardown";
        engine::settings::Use(nullptr);
        engine::log::SetEchoLevel(engine::LogLevel::Info);
    }
    engine::World& world() { return *world_; }
    // Runs `n` frames of `dt` seconds.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            engine::Input::BeginFrame();
            world_->Frame(dt);
        }
    }

    std::unique_ptr<engine::SettingsStore> store_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace testing_support
