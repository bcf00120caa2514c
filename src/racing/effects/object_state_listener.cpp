#include "racing/effects/object_state_listener.h"

#include <algorithm>

namespace Racing::Utils {

void StateEvent::Leave(StateCallback callback) {
    const auto it = std::find(callbacks_.rbegin(), callbacks_.rend(), callback);
    if (it != callbacks_.rend()) callbacks_.erase(std::next(it).base());
}

void StateEvent::Invoke() const {
    // By index against the live list: a callback that clears or shrinks the list ends the walk safely, and
    // copying the list would allocate on every enable and disable of a pooled object.
    const size_t count = callbacks_.size();
    for (size_t i = 0; i < count && i < callbacks_.size(); ++i) {
        const StateCallback callback = callbacks_[i];  // the list may move while it runs
        callback();
    }
}

void ObjectStateListener::Dispose() {
    OnEnabled.Clear();
    OnDisabled.Clear();
    OnDestroied.Clear();
}

IStateListener& ObjectStateExtensions::GetStateListener(engine::GameObject& obj) {
    if (ObjectStateListener* existing = obj.GetComponent<ObjectStateListener>()) return *existing;
    return obj.AddComponent<ObjectStateListener>();
}

}  // namespace Racing::Utils
