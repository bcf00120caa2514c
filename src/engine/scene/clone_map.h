#pragma once
// The correspondence between a template's parts and its clone's, used to remap held references.
#include <unordered_map>

#include "engine/core/handle.h"

namespace engine {

class CloneMap {
  public:
    void Add(SlotId from, SlotId to) { map_[Key(from)] = to; }
    // Points `ref` at the clone's own part when it points inside the cloned tree; leaves it alone
    // (an outside object, a shared asset, or none) otherwise.
    template <class T>
    void Remap(Ref<T>& ref) const {
        auto it = map_.find(Key(ref.id()));
        if (it != map_.end()) ref = Ref<T>::FromId(it->second);
    }
    template <class Container>
    void RemapAll(Container& refs) const {
        for (auto& r : refs)
            Remap(r);
    }

  private:
    static uint64_t Key(SlotId id) { return (static_cast<uint64_t>(id.serial) << 32) | id.index; }
    std::unordered_map<uint64_t, SlotId> map_;
};

}  // namespace engine
