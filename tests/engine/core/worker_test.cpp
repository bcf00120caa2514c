// Workers beside the main thread: each runs its work once and is waited for wherever it goes.
#include "engine/core/worker.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
    EXPECT_FALSE(a.joinable());  // NOLINT(bugprone-use-after-move): what a moved-from worker says
    EXPECT_TRUE(b.joinable());
    b = engine::Worker(Slow(done));  // waits for the work it held
    EXPECT_GE(done, 2);
    b.join();
    EXPECT_FALSE(b.joinable());
    EXPECT_EQ(done, 3);
}

// Under a process limit no thread can be made; the work then runs on the starter's thread before the
// constructor returns. Tried in a child process, which drops root's exemption from the limit first.
TEST(Worker, RunsItsWorkOnTheStartersThreadWhenNoThreadCanBeHad) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (getuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
            _exit(77);
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(77);
        if (pthread_t t; pthread_create(
                             &t, nullptr, [](void*) -> void* { return nullptr; }, nullptr) == 0)
            _exit(77);  // the limit does not hold here
        // Whatever happens, the child ends here: it must not go on to run the other tests.
        try {
            const std::thread::id here = std::this_thread::get_id();
            std::thread::id ranOn;
            int runs = 0;
            engine::Worker w([&] {
                ranOn = std::this_thread::get_id();
                ++runs;
            });
            const bool ranInline = runs == 1 && ranOn == here && !w.joinable();
            w.join();
            _exit(ranInline && runs == 1 ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no process limit can be set here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the work did not run once, inline; 2: the worker threw";
}

}  // namespace
