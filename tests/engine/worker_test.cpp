// Workers beside the main thread: each runs its work once and is waited for wherever it goes.
#include "engine/core/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Work that takes a while, so that a missing wait would see it unfinished.
std::function<void()> Slow(std::atomic<int>& done) {
    return [&done] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++done;
    };
}

TEST(Worker, RunsItsWorkOnceAndIsWaitedForWhenItGoesOrIsReplaced) {
    std::atomic<int> done{0};
    { const engine::Worker w(Slow(done)); }
    EXPECT_EQ(done, 1) << "going waits for the work";

    engine::Worker a(Slow(done));
    engine::Worker b(std::move(a));
    EXPECT_FALSE(a.joinable());
    EXPECT_TRUE(b.joinable());
    b = engine::Worker(Slow(done));  // waits for the work it held
    EXPECT_GE(done, 2);
    b.join();
    EXPECT_FALSE(b.joinable());
    EXPECT_EQ(done, 3);
}

}  // namespace
