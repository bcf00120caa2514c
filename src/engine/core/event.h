#pragma once
// Class-wide events: a multicast list of comparable delegates.
//
// Every event starts out holding one delegate that does nothing, so raising it needs no test for
// listeners. Join appends a delegate; Leave removes the last joining of that same delegate (object and
// member function), if there is one. Raising takes a snapshot of the list: a handler that joins or leaves
// while the event is being raised changes what the next raise sees, never the one under way. Raising
// allocates nothing; joining and leaving copy the list (they happen on creation and destruction only).
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Every event registers itself here, so a test world's teardown can check that nothing still listens.
class EventBase {
  public:
    explicit EventBase(std::string_view name);
    ~EventBase();
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;
    const std::string& Name() const { return name_; }
    // Delegates joined beyond the initial no-op.
    virtual size_t ListenerCount() const = 0;
    // Drops every listener (the no-op stays); for a world's teardown after it has reported them.
    virtual void Reset() = 0;

    // Names and counts of events that still have listeners, as one line; empty when all are quiet.
    static std::string Listening();
    static void ResetAll();

  private:
    std::string name_;
};

template <class... Args>
class Event final : public EventBase {
  public:
    struct Delegate {
        void* target = nullptr;
        void (*thunk)(void*, Args...) = nullptr;
        friend bool operator==(const Delegate&, const Delegate&) = default;
    };

    explicit Event(std::string_view name) : EventBase(name) { Reset(); }

    // Joins `Member` of `object`.
    template <auto Member, class T>
    void Join(T* object) {
        Add(Make<Member>(object));
    }
    template <auto Member, class T>
    void Leave(T* object) {
        Remove(Make<Member>(object));
    }
    // Joins a free function.
    template <auto Function>
    void Join() {
        Add(MakeFree<Function>());
    }
    template <auto Function>
    void Leave() {
        Remove(MakeFree<Function>());
    }

    void Raise(Args... args) const {
        const std::shared_ptr<const std::vector<Delegate>> snapshot = list_;
        for (const Delegate& d : *snapshot)
            d.thunk(d.target, args...);
    }

    size_t ListenerCount() const override { return list_->size() - 1; }
    void Reset() override {
        list_ = std::make_shared<const std::vector<Delegate>>(1, Delegate{nullptr, &Nothing});
    }

  private:
    static void Nothing(void*, Args...) {}

    template <auto Member, class T>
    static Delegate Make(T* object) {
        return {object, [](void* t, Args... args) { (static_cast<T*>(t)->*Member)(args...); }};
    }
    template <auto Function>
    static Delegate MakeFree() {
        return {nullptr, [](void*, Args... args) { Function(args...); }};
    }

    void Add(Delegate d) {
        auto next = std::make_shared<std::vector<Delegate>>(*list_);
        next->push_back(d);
        list_ = std::move(next);
    }
    void Remove(Delegate d) {
        auto it = std::find(list_->rbegin(), list_->rend(), d);
        if (it == list_->rend()) return;
        auto next = std::make_shared<std::vector<Delegate>>(*list_);
        next->erase(next->begin() + (std::distance(it, list_->rend()) - 1));
        list_ = std::move(next);
    }

    std::shared_ptr<const std::vector<Delegate>> list_;
};

}  // namespace engine
