#pragma once
// The enabled components of one type, kept by their OnEnable and OnDisable so that a backend can walk what
// it draws each frame without searching the world.
//
// The list holds plain pointers: a component leaves it in OnDisable, which the world always runs before the
// component goes (also at a world's teardown). Entries of every world share the list; readers keep to their
// own world with `InWorld`. Order is the order of enabling, except that a leaving entry's place is taken by
// the last one (so a walk is deterministic from run to run, but not sorted).
#include <cstddef>
#include <vector>

#include "engine/core/recycling.h"
#include "engine/scene/game_object.h"

namespace engine {

// A component's place in its list. Copies start outside every list, so a clone (the copy constructor) joins
// only when its own OnEnable runs.
struct ListSlot {
    int index = -1;
    ListSlot() = default;
    ListSlot(const ListSlot&) {}
    ListSlot& operator=(const ListSlot&) { return *this; }
};

// T has a member `ListSlot listSlot_` and befriends EnabledList<T>.
template <class T>
class EnabledList {
  public:
    static void Add(T* item) {
        if (item->listSlot_.index >= 0) return;
        item->listSlot_.index = static_cast<int>(Items().size());
        recycling::AppendWithRoom(Items(), item);
    }
    static void Remove(T* item) {
        if (item->listSlot_.index < 0) return;
        auto& items = Items();
        const auto at = static_cast<size_t>(item->listSlot_.index);
        item->listSlot_.index = -1;
        if (at + 1 != items.size()) {
            items[at] = items.back();
            items[at]->listSlot_.index = static_cast<int>(at);
        }
        items.pop_back();
    }
    static const std::vector<T*>& All() { return Items(); }
    static bool InWorld(const T* item, const World& world) { return &item->gameObject().world() == &world; }

  private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace engine
