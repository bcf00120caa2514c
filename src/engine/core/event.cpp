/*
 * Keeps a process-wide list of live events, joined on construction and left on destruction, so
 * that teardown can report or drop their listeners in one pass.
 */
#include "engine/core/event.h"

namespace engine {
namespace {
// Built during the first event's construction, so static events can register in any initialization
// order and the list outlives them.
std::vector<EventBase*>& Registry() {
    static std::vector<EventBase*> events;
    return events;
}
}  // namespace

EventBase::EventBase(std::string_view name) : name_(name) {
    Registry().push_back(this);
}

EventBase::~EventBase() {
    std::erase(Registry(), this);
}

std::string EventBase::Listening() {
    std::string out;
    for (const EventBase* e : Registry()) {
        if (e->ListenerCount() == 0) continue;
        if (!out.empty()) out += ", ";
        out += e->Name() + " (" + std::to_string(e->ListenerCount()) + ")";
    }
    return out;
}

void EventBase::ResetAll() {
    for (EventBase* e : Registry())
        e->Reset();
}

}  // namespace engine
