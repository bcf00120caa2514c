// Class-wide events: the initial no-op, join and leave, and raising while the list changes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/event.h"

namespace {

engine::Event<int> OnValue{"Test.OnValue"};

struct Listener {
    std::vector<int>* seen;
    int id;
    void Handle(int v) { seen->push_back(id * 100 + v); }
};

TEST(Events, StartWithANoOpAndJoinInOrder) {
    std::vector<int> seen;
    OnValue.Raise(1);  // nothing joined: the no-op runs
    Listener a{&seen, 1}, b{&seen, 2};
    OnValue.Join<&Listener::Handle>(&a);
    OnValue.Join<&Listener::Handle>(&b);
    OnValue.Join<&Listener::Handle>(&a);
    EXPECT_EQ(OnValue.ListenerCount(), 3u);
    OnValue.Raise(5);
    EXPECT_EQ(seen, (std::vector<int>{105, 205, 105}));
    // Leave removes the last joining of that same delegate only.
    seen.clear();
    OnValue.Leave<&Listener::Handle>(&a);
    OnValue.Raise(6);
    EXPECT_EQ(seen, (std::vector<int>{106, 206}));
    Listener stranger{&seen, 9};
    OnValue.Leave<&Listener::Handle>(&stranger);  // never joined: nothing changes
    EXPECT_EQ(OnValue.ListenerCount(), 2u);
    OnValue.Leave<&Listener::Handle>(&a);
    OnValue.Leave<&Listener::Handle>(&b);
    EXPECT_EQ(engine::EventBase::Listening(), "");
}

struct SelfRemover {
    std::vector<int>* seen;
    SelfRemover* other;
    void Handle(int v) {
        seen->push_back(v);
        OnValue.Leave<&SelfRemover::Handle>(this);
        if (other) OnValue.Leave<&SelfRemover::Handle>(other);
        OnValue.Join<&SelfRemover::Late>(this);
    }
    void Late(int v) { seen->push_back(-v); }
};

TEST(Events, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    std::vector<int> seen;
    SelfRemover second{&seen, nullptr};
    SelfRemover first{&seen, &second};
    OnValue.Join<&SelfRemover::Handle>(&first);
    OnValue.Join<&SelfRemover::Handle>(&second);
    OnValue.Raise(1);
    // Both ran (the snapshot), although the first left and removed the second.
    EXPECT_EQ(seen, (std::vector<int>{1, 1}));
    seen.clear();
    OnValue.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{-2, -2}));
    EXPECT_NE(engine::EventBase::Listening().find("Test.OnValue (2)"), std::string::npos);
    OnValue.Reset();
}

}  // namespace
