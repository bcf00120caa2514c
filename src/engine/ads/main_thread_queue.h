#pragma once
// Work that other threads hand to a world's main thread: the way ad events reach the game.
//
// Any thread posts through a Sender. The world runs what was posted once a frame, with the trigger phase
// (after Start, before every component's Update), in the order it was posted; work posted while the queue
// runs waits for the next frame. Once the world is gone its Senders accept nothing: a post then returns
// false and the work is dropped unrun.
#include <functional>
#include <memory>

#include "engine/scene/frame.h"

namespace engine {
class World;
}

namespace engine::ads {

class MainThreadQueue final : public FrameSystem {
  public:
    struct Core;
    class Sender {
      public:
        // False when the world has closed; the work is dropped then.
        bool Post(std::function<void()> work) const;

      private:
        friend class MainThreadQueue;
        std::shared_ptr<Core> core_;
    };

    explicit MainThreadQueue(World& world);
    ~MainThreadQueue() override;

    // The queue of `world`, made and registered with it on first use.
    static MainThreadQueue& Of(World& world);

    Sender sender() const;
    // Runs what was posted before this call; returns how many pieces of work ran.
    size_t RunPending();
    void RunPhase(Phase) override { RunPending(); }

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace engine::ads
