// Settings store costs: reads from the in-memory copy (and that they allocate nothing), a durable write, and
// opening a store with checks. Writes fsync, so their figure depends on the disk under $TMPDIR.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "engine/log/log.h"
#include "engine/settings/settings_store.h"

namespace {
// Each benchmark fills a store in a temporary directory of its own, times one kind of store call
// in its loop, then removes that directory. The two read benchmarks also load this counter once
// the store is filled and pass the value to ReportAllocations after the loop, so set-up
// allocations stay out of the figure. The count covers the whole process, because the operators
// below replace the global ones.
std::atomic<long> g_allocations{0};
}  // namespace

// Counting replacements of the global allocator. GCC sees malloc/free paired with new/delete once they inline
// into each other and warns, although that pairing is exactly what a replacement is.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for exhausted memory, so a zero size asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {
namespace fs = std::filesystem;

fs::path TempStore() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/settings-bench-XXXXXX";
    // mkdtemp overwrites the six X's in place, so afterwards pattern holds the real directory
    // name.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return fs::path(pattern) / "prefs.db";
}

std::unique_ptr<engine::SettingsStore> FilledStore(const fs::path& file, int keys) {
    auto store = engine::SettingsStore::Open(file);
    // Odd keys hold 1 and even keys 0; with 64 keys the names run from IsCarBoth0 to IsCarBoth63,
    // which covers the ones the read benchmarks ask for.
    for (int i = 0; i < keys; ++i)
        store->SetInt("IsCarBoth" + std::to_string(i), i & 1);
    store->SetFloat("BestResult", 95.5f);
    return store;
}

void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                       static_cast<double>(state.iterations()));
}

void BM_GetIntHit(benchmark::State& state) {
    const fs::path file = TempStore();
    auto store = FilledStore(file, 64);
    const long before = g_allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(store->GetInt("IsCarBoth17"));
    ReportAllocations(state, before);
    // The file sits inside the mkdtemp directory, so removing its parent clears everything the
    // store put there.
    fs::remove_all(file.parent_path());
}
BENCHMARK(BM_GetIntHit);

void BM_GetFloatMissAndMismatch(benchmark::State& state) {
    const fs::path file = TempStore();
    auto store = FilledStore(file, 64);
    const long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetFloat("NoSuchKeyAtAll", 1.0f));
        // This key exists but was stored as an int, unlike the one above, which was never set.
        benchmark::DoNotOptimize(store->GetFloat("IsCarBoth3", 1.0f));
    }
    ReportAllocations(state, before);
    fs::remove_all(file.parent_path());
}
BENCHMARK(BM_GetFloatMissAndMismatch);

void BM_SetIntDurable(benchmark::State& state) {
    const fs::path file = TempStore();
    auto store = FilledStore(file, 64);
    int i = 0;
    // The value alternates 1, 0, 1, so each write differs from the one before.
    for (auto _ : state)
        store->SetInt("GameComplete", ++i & 1);
    fs::remove_all(file.parent_path());
}
BENCHMARK(BM_SetIntDurable)->Unit(benchmark::kMicrosecond);

void BM_OpenWithChecks(benchmark::State& state) {
    const fs::path file = TempStore();
    // The returned store is a temporary, destroyed at the end of this statement, so the timed
    // opens find a filled file that this store no longer holds.
    FilledStore(file, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::SettingsStore::Open(file));
    fs::remove_all(file.parent_path());
}
BENCHMARK(BM_OpenWithChecks)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
