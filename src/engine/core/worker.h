#pragma once
// A thread for work beside the one that starts it, joined when it goes.
//
// Where the system lets it choose, the worker starts on another processor than the one its starter runs on
// (and may move anywhere after).
// A new thread otherwise starts on its starter's processor and runs first, and the starter waits until one
// of the two is moved to an idle processor: about a millisecond on a virtual machine, which is most of what
// reading a level beside the start-up saves.
//
// When no thread can be made at all (a process limit, no address space for a stack), the work runs on the
// starter's thread inside the constructor, and the worker is not joinable: a caller that needs the work
// done must not take "not joinable" for "not run".
#include <functional>
#include <thread>

namespace engine {

class Worker {
  public:
    Worker() = default;
    explicit Worker(std::function<void()> work);
    Worker(Worker&& other) noexcept;
    Worker& operator=(Worker&& other) noexcept;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker();

    bool joinable() const;
    void join();

  private:
    std::thread thread_;        // where the worker could not be placed
    unsigned long handle_ = 0;  // the placed worker's thread (a pthread_t), or 0
};

}  // namespace engine
