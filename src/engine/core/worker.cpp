#include "engine/core/worker.h"

#include <memory>
#include <system_error>
#include <utility>

#if defined(__linux__) && defined(__GLIBC__)
#include <pthread.h>
#include <sched.h>
#define ENGINE_PLACES_WORKERS 1
#endif

namespace engine {

#ifdef ENGINE_PLACES_WORKERS
static_assert(sizeof(pthread_t) <= sizeof(unsigned long), "a pthread_t fits the handle");

namespace {

struct Start {
    std::function<void()> work;
    cpu_set_t cpus;  // the starter's: once away from it, the worker may go anywhere the scheduler likes
};

void* RunWork(void* start) {
    const std::unique_ptr<Start> owned(static_cast<Start*>(start));
    sched_setaffinity(0, sizeof owned->cpus, &owned->cpus);
    owned->work();
    return nullptr;
}

// Starts `work` on any processor this thread may use but its current one; false (and `work` untouched)
// when there is no other, or the thread cannot be made so. Once started, the worker may use them all.
bool StartElsewhere(std::function<void()>& work, unsigned long& handle) {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return false;
    const int here = sched_getcpu();
    if (here < 0 || here >= CPU_SETSIZE || !CPU_ISSET(here, &cpus) || CPU_COUNT(&cpus) < 2) return false;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    auto owned = std::make_unique<Start>(Start{std::move(work), cpus});
    CPU_CLR(here, &cpus);
    pthread_t thread{};
    const bool started = pthread_attr_setaffinity_np(&attr, sizeof cpus, &cpus) == 0 &&
                         pthread_create(&thread, &attr, RunWork, owned.get()) == 0;
    pthread_attr_destroy(&attr);
    if (!started) {
        work = std::move(owned->work);
        return false;
    }
    static_cast<void>(owned.release());  // the thread's now
    handle = static_cast<unsigned long>(thread);
    return true;
}

}  // namespace
#endif

Worker::Worker(std::function<void()> work) {
#ifdef ENGINE_PLACES_WORKERS
    if (StartElsewhere(work, handle_)) return;
#endif
    try {
        thread_ = std::thread(work);
        return;
    } catch (const std::system_error&) {
        // No thread to be had (a process limit, no address space left for its stack): the work only
        // overlaps the starter's, so it runs here instead, and the worker is done before it returns.
    }
    work();
}

Worker::Worker(Worker&& other) noexcept
    : thread_(std::move(other.thread_)), handle_(std::exchange(other.handle_, 0)) {}

Worker& Worker::operator=(Worker&& other) noexcept {
    if (this != &other) {
        join();
        thread_ = std::move(other.thread_);
        handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
}

Worker::~Worker() {
    join();
}

bool Worker::joinable() const {
    return handle_ != 0 || thread_.joinable();
}

void Worker::join() {
#ifdef ENGINE_PLACES_WORKERS
    if (handle_ != 0) pthread_join(static_cast<pthread_t>(std::exchange(handle_, 0)), nullptr);
#endif
    if (thread_.joinable()) thread_.join();
}

}  // namespace engine
