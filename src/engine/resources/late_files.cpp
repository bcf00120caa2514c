/*
 * Hands each question about a file to the one installed query and adds up the answers by bytes.
 * Without a query, a default Arrival is returned, which counts as here.
 */
#include "engine/resources/late_files.h"

#include <algorithm>
#include <utility>

namespace engine::resources {
namespace {
ArrivalQuery& Query() {
    static ArrivalQuery query;
    return query;
}
}  // namespace

void SetArrivalQuery(ArrivalQuery query) {
    Query() = std::move(query);
}

Arrival ArrivalOf(const std::filesystem::path& file) {
    return Query() ? Query()(file) : Arrival{};
}

float ArrivedShare(std::span<const std::filesystem::path> files) {
    uint64_t bytes = 0, total = 0;
    bool all = true;
    for (const std::filesystem::path& file : files) {
        const Arrival a = ArrivalOf(file);
        if (a.here) {  // counted too, so that the share does not jump back as a file comes in
            bytes += a.total;
            total += a.total;
            continue;
        }
        all = false;
        // An unready file with 100 of 100 bytes adds 99 of 100; one of total 0 adds 0 of 1, so the
        // divisor below is never zero.
        total += std::max<uint64_t>(a.total, 1);
        bytes += std::min(a.bytes, std::max<uint64_t>(a.total, 1) - 1);
    }
    if (all) return 1;
    return static_cast<float>(static_cast<double>(bytes) / static_cast<double>(total));
}

}  // namespace engine::resources
