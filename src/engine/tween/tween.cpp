/*
 * Drives transforms, numbers, vectors and colours from a start to an end value over time, using a
 * pool of reusable slots. Start fills a slot and returns its index with a fresh serial; settings
 * look the record up by that pair, so a stale id changes nothing. RunPhase adds the frame's time
 * to the running records, and Apply eases the progress and writes the transform or calls the
 * callback. Free gives the slot back for a later Start.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace engine {

float Evaluate(Ease ease, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // The halves meet at t = 0.5: 2 * 0.25 and -1 + 3 * 0.5 both give 0.5, so the value
            // does not jump.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutSine:
            return 0.5f * (1 - std::cos(glm::pi<float>() * t));
        case Ease::OutBack: {
            // Overshoots before it settles: at t = 0.5 the result is about 1.09, so callbacks can
            // receive values beyond the end value.
            const float c1 = 1.70158f, c3 = c1 + 1, u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

Tweener& Tweens() {
    // Needs a current world, unlike the Time functions, which also answer without one.
    return World::Current()->GetSystem<Tweener>(Phase::AfterUpdate);
}

TweenId Tweener::Start(GameObject& target, Kind kind, float duration, std::initializer_list<float> from,
                       std::initializer_list<float> to) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(records_.size());
        recycling::AppendWithRoom(records_, Record{});
    }
    used_ = std::max(used_, size_t{index} + 1);
    Record& r = records_[index];
    r.serial = nextSerial_++;
    // Serial 0 marks a free slot, so the counter skips it when it wraps.
    if (nextSerial_ == 0) nextSerial_ = 1;
    r.kind = kind;
    r.ease = Ease::Linear;
    r.ignoreTimeScale = false;
    r.times = 1;
    r.duration = duration > 0 ? duration : 0;
    r.elapsed = 0;
    r.target = target.ref();
    r.owner.reset();
    // Kinds with fewer than four values leave the rest of the array as the slot's last tween left
    // it; Apply blends all four but uses only those of the kind.
    std::copy(from.begin(), from.end(), r.from);
    std::copy(to.begin(), to.end(), r.to);
    return {index, r.serial};
}

TweenId Tweener::MoveLocal(GameObject& target, Vec3 to, float duration) {
    // The start is read once, here; a position set by other code during the tween is overwritten
    // at the next pass.
    const Vec3 from = target.transform().localPosition();
    return Start(target, Kind::LocalPosition, duration, {from.x, from.y, from.z}, {to.x, to.y, to.z});
}

TweenId Tweener::RotateLocal(GameObject& target, Quat to, float duration) {
    const Quat from = target.transform().localRotation();
    return Start(target, Kind::LocalRotation, duration, {from.w, from.x, from.y, from.z},
                 {to.w, to.x, to.y, to.z});
}

TweenId Tweener::Value(GameObject& target, float from, float to, float duration,
                       std::function<void(float)> apply) {
    const TweenId id = Start(target, Kind::Float, duration, {from}, {to});
    // Stored by index after Start, which may have grown the list and moved its records. The first
    // call to the callback comes with a later pass, not from here.
    records_[id.index].applyFloat = std::move(apply);
    return id;
}

TweenId Tweener::Value(GameObject& target, Vec3 from, Vec3 to, float duration,
                       std::function<void(Vec3)> apply) {
    const TweenId id = Start(target, Kind::Vector, duration, {from.x, from.y, from.z}, {to.x, to.y, to.z});
    records_[id.index].applyVector = std::move(apply);
    return id;
}

TweenId Tweener::Colour(GameObject& target, Rgba from, Rgba to, float duration,
                        std::function<void(Rgba)> apply) {
    const TweenId id =
        Start(target, Kind::Colour, duration, {from.r, from.g, from.b, from.a}, {to.r, to.g, to.b, to.a});
    records_[id.index].applyColour = std::move(apply);
    return id;
}

Tweener::Record* Tweener::Find(TweenId id) {
    // A slot outlives its tweens, so the index alone proves nothing: an id {3, 7} finds no record
    // once slot 3 holds serial 12.
    if (!id || id.index >= records_.size() || records_[id.index].serial != id.serial) return nullptr;
    return &records_[id.index];
}

const Tweener::Record* Tweener::Find(TweenId id) const {
    if (!id || id.index >= records_.size() || records_[id.index].serial != id.serial) return nullptr;
    return &records_[id.index];
}

Tweener& Tweener::SetEase(TweenId id, Ease ease) {
    if (Record* r = Find(id)) r->ease = ease;
    return *this;
}

Tweener& Tweener::SetRepeat(TweenId id, int times) {
    // RunPhase counts only positive values down and ends on exactly 1, so any negative count
    // repeats until cancelled.
    if (Record* r = Find(id)) r->times = times == 0 ? 1 : times;
    return *this;
}

Tweener& Tweener::SetIgnoreTimeScale(TweenId id, bool ignore) {
    if (Record* r = Find(id)) r->ignoreTimeScale = ignore;
    return *this;
}

Tweener& Tweener::OnComplete(TweenId id, std::function<void()> done, Component* owner) {
    if (Record* r = Find(id)) {
        r->done = std::move(done);
        r->owner = owner ? Ref<Component>(owner) : Ref<Component>();
    }
    return *this;
}

bool Tweener::IsRunning(TweenId id) const {
    return Find(id) != nullptr;
}

void Tweener::Free(Record& r) {
    r.serial = 0;
    r.target.reset();
    r.owner.reset();
    // Dropping the callbacks here releases whatever they hold; small ones never allocated.
    r.applyFloat = nullptr;
    r.applyVector = nullptr;
    r.applyColour = nullptr;
    r.done = nullptr;
    // The slot number comes from the record's address, so r must be an element of records_, not a
    // copy.
    recycling::AppendWithRoom(free_, static_cast<uint32_t>(&r - records_.data()));
    // Steps back over free slots at the end: with only 0 and 4 in use, freeing 4 takes used_ from
    // 5 to 1.
    while (used_ > 0 && !records_[used_ - 1].serial)
        --used_;
}

void Tweener::Cancel(GameObject& target) {
    for (Record& r : records_)
        if (r.serial && r.target.get() == &target) Free(r);
}

void Tweener::Cancel(TweenId id) {
    if (Record* r = Find(id)) Free(*r);
}

size_t Tweener::RunningCount() const {
    // A slot is either running or listed in free_, so the difference is the number of running
    // tweens.
    return records_.size() - free_.size();
}

void Tweener::Apply(Record& r, float t) {
    const float e = Evaluate(r.ease, t);
    float v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = r.from[i] + (r.to[i] - r.from[i]) * e;
    GameObject* target = r.target.get();
    switch (r.kind) {
        case Kind::LocalPosition:
            target->transform().SetLocalPosition({v[0], v[1], v[2]});
            break;
        case Kind::LocalRotation: {
            const Quat a(r.from[0], r.from[1], r.from[2], r.from[3]), b(r.to[0], r.to[1], r.to[2], r.to[3]);
            // Tests t, not e, because OutBack takes e past 1 before the play is over. The last
            // step sets the end rotation itself rather than a blended one.
            target->transform().SetLocalRotation(t >= 1 ? glm::normalize(b) : SlerpClamped(a, b, e));
            break;
        }
        case Kind::Float:
            if (r.applyFloat) r.applyFloat(v[0]);
            break;
        case Kind::Vector:
            if (r.applyVector) r.applyVector({v[0], v[1], v[2]});
            break;
        case Kind::Colour:
            if (r.applyColour) r.applyColour({v[0], v[1], v[2], v[3]});
            break;
    }
}

void Tweener::RunPhase(Phase) {
    const TimeState& time = world_->time();
    // Indexing: a callback may start new tweens, which can grow the list (and used_).
    for (size_t i = 0; i < used_; ++i) {
        // used_ is read afresh each time round, so a tween started by a callback already runs in
        // this pass if its slot lies beyond i, and otherwise waits for the next.
        if (!records_[i].serial) continue;
        // Must come before Apply, which uses the target without checking it.
        if (!records_[i].target || records_[i].target->IsDoomed()) {
            Free(records_[i]);
            continue;
        }
        {
            Record& r = records_[i];
            r.elapsed += r.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
            const bool lastPlay = r.times == 1;
            // A duration of 0 fails this test at once, so it never reaches the division and goes
            // straight to its end value, even while the game is paused.
            if (r.elapsed < r.duration) {
                Apply(r, r.elapsed / r.duration);
                continue;
            }
            if (!lastPlay) {
                // A repeat starts again from the start value.
                Apply(r, 1);
                if (r.times > 0) --r.times;
                // Time past the end is dropped: a one-second play that ends at 1.02 starts again
                // from 0, so repeats take slightly longer than times * duration.
                r.elapsed = 0;
                continue;
            }
            Apply(r, 1);
        }
        // Finished: free the slot first, so the callback can start a tween in it.
        std::function<void()> done = std::move(records_[i].done);
        Ref<Component> owner = records_[i].owner;
        // Taken from the id because an owner that is gone and one never given both test false as a
        // Ref; only the first must stop the callback.
        const bool hadOwner = static_cast<bool>(owner.id());
        Free(records_[i]);
        if (done && (!hadOwner || owner)) done();
    }
}

}  // namespace engine
