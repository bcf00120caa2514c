#pragma once
// The correspondence between a template's parts and its clone's, used to remap held references.
//
// A flat list, sorted once on first lookup: the world keeps one and reuses its storage from clone to
// clone, so cloning allocates nothing for it once it has grown to the largest tree cloned.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class CloneMap {
  public:
    // Each part of the original is added once, before the first lookup.
    void Add(SlotId from, SlotId to) {
        pairs_.push_back({Key(from), to});
        sorted_ = false;
    }
    // Points `ref` at the clone's own part when it points inside the cloned tree; leaves it alone
    // (an outside object, a shared asset, or none) otherwise.
    template <class T>
    void Remap(Ref<T>& ref) const {
        if (const SlotId* to = Find(ref.id())) ref = Ref<T>::FromId(*to);
    }
    template <class Container>
    void RemapAll(Container& refs) const {
        for (auto& r : refs)
            Remap(r);
    }
    // Forgets every pair, keeping the storage.
    void Clear() {
        pairs_.clear();
        sorted_ = true;
    }
    void Swap(CloneMap& other) noexcept {
        pairs_.swap(other.pairs_);
        std::swap(sorted_, other.sorted_);
    }

  private:
    static uint64_t Key(SlotId id) { return (static_cast<uint64_t>(id.serial) << 32) | id.index; }
    static bool Before(const std::pair<uint64_t, SlotId>& a, const std::pair<uint64_t, SlotId>& b) {
        return a.first < b.first;
    }
    const SlotId* Find(SlotId from) const {
        if (!from) return nullptr;
        if (!sorted_) {
            std::sort(pairs_.begin(), pairs_.end(), Before);
            sorted_ = true;
        }
        const std::pair<uint64_t, SlotId> key{Key(from), {}};
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, Before);
        return it != pairs_.end() && it->first == key.first ? &it->second : nullptr;
    }

    // Sorted by key once looked up; `mutable` because lookups sort lazily.
    mutable std::vector<std::pair<uint64_t, SlotId>> pairs_;
    mutable bool sorted_ = true;
};

}  // namespace engine
