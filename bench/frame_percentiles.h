#pragma once
// Frame-time figures of a benchmark: mean, median, 99th percentile and worst frame, as counters in
// microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench_support {

// `ns` holds one duration per frame, in nanoseconds; it is sorted in place.
inline void ReportPercentiles(benchmark::State& state, std::vector<double>& ns) {
    if (ns.empty()) return;
    double sum = 0;
    for (double v : ns)
        sum += v;
    state.counters["mean_us"] = sum / static_cast<double>(ns.size()) / 1000.0;
    std::sort(ns.begin(), ns.end());
    state.counters["median_us"] = ns[ns.size() / 2] / 1000.0;
    state.counters["p99_us"] = ns[std::min(ns.size() - 1, ns.size() * 99 / 100)] / 1000.0;
    state.counters["max_us"] = ns.back() / 1000.0;
}

}  // namespace bench_support
