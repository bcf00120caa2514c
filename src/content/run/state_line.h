#pragma once
// The game's state in a few words, for readers outside the game (the browser page's console line and the
// tests that follow it): "screen=<the interface's screen>", then " lane=<the car's lane>" once the game
// scene is there, then " car=<the car the garage shows> best=<the stored best result>" once the interface
// exists, then " waiting=<percent>" while a race start waits for its files (race_start_wait.h).
// "screen=Loading" until then.
#include <string>

#include "engine/scene/world.h"
#include "racing/race/game.h"

namespace content {

class StateLine {
  public:
    explicit StateLine(engine::World& world) : world_(&world) {}
    std::string operator()();

  private:
    engine::World* world_;
    // Found once a game scene is there, not searched for on every call; found again after the game scene
    // is made anew.
    engine::Ref<Racing::Game> game_;
};

}  // namespace content
