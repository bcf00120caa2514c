/*
 * Carries work from any thread to the thread that runs the world, through a list guarded by a
 * mutex. The queue and its Senders share one Core, so a Sender that outlives the queue still finds
 * a valid lock and the closed flag, and its Post is refused.
 */
#include "engine/ads/main_thread_queue.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/world.h"

namespace engine::ads {

struct MainThreadQueue::Core {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
    bool closed = false;
};

bool MainThreadQueue::Sender::Post(std::function<void()> work) const {
    // A default-made Sender has no core and refuses all work.
    if (!core_) return false;
    std::lock_guard lock(core_->mutex);
    if (core_->closed) return false;
    core_->pending.push_back(std::move(work));
    return true;
}

MainThreadQueue::MainThreadQueue(World& /*world*/) : core_(std::make_shared<Core>()) {}

MainThreadQueue::~MainThreadQueue() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(core_->mutex);
        // Closing and emptying share one lock, so a concurrent Post either lands in the dropped
        // batch or is refused. The batch is destroyed after the lock is released.
        core_->closed = true;
        dropped.swap(core_->pending);
    }
    // The world is being torn down: nothing that the work would reach is left to run it against.
    if (!dropped.empty())
        log::Info("Ads", std::to_string(dropped.size()) +
                             " event(s) still waiting for the main thread were dropped as the world closed");
}

MainThreadQueue& MainThreadQueue::Of(World& world) {
    return world.GetSystem<MainThreadQueue>(Phase::Triggers);
}

MainThreadQueue::Sender MainThreadQueue::sender() const {
    Sender s;
    s.core_ = core_;
    return s;
}

size_t MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(core_->mutex);
        // The swap keeps the lock short and lets work call Post without deadlock: what it posts
        // goes into the emptied list and waits for the next call.
        batch.swap(core_->pending);
    }
    for (auto& work : batch) {
        // A piece that throws is logged and still counted, and the rest of the batch runs.
        try {
            work();
        } catch (const std::exception& e) {
            log::Error("Ads", std::string("main-thread work failed: ") + e.what());
        }
    }
    return batch.size();
}

}  // namespace engine::ads
