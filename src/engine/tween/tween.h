#pragma once
// Tweens: values driven from a start to an end over a duration, with easing, repeats and a completion
// callback.
//
// Every tween has a target object. A tween whose target is destroyed is cancelled and calls nothing; a
// completion callback that names its owning component is skipped once that component is gone.
// Tweens run in the frame's AfterUpdate phase on scaled time (paused with the game) unless told to ignore
// the time scale. Starting, running and finishing a tween allocates nothing once the pool has grown, as
// long as its callbacks capture no more than two pointers.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/scene/world.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine, OutBack };
float Evaluate(Ease ease, float t);

struct TweenId {
    uint32_t index = 0;
    uint32_t serial = 0;
    explicit operator bool() const { return serial != 0; }
};

class Tweener : public FrameSystem {
  public:
    explicit Tweener(World& world) : world_(&world) {}
    void RunPhase(Phase phase) override;

    // Local position / local rotation (the shorter way round) of `target`, from their present values.
    TweenId MoveLocal(GameObject& target, Vec3 to, float duration);
    TweenId RotateLocal(GameObject& target, Quat to, float duration);
    // A value handed to `apply` every frame; the tween lives as long as `target` does.
    TweenId Value(GameObject& target, float from, float to, float duration, std::function<void(float)> apply);
    TweenId Value(GameObject& target, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> apply);
    TweenId Colour(GameObject& target, Rgba from, Rgba to, float duration, std::function<void(Rgba)> apply);

    // Settings of a running tween; an id that has finished is ignored.
    Tweener& SetEase(TweenId id, Ease ease);
    // Plays `times` times in all (each from the start value); -1 plays until cancelled.
    Tweener& SetRepeat(TweenId id, int times);
    Tweener& SetIgnoreTimeScale(TweenId id, bool ignore);
    // Runs once the last play has ended, unless `owner` (when given) has been destroyed by then.
    Tweener& OnComplete(TweenId id, std::function<void()> done, Component* owner = nullptr);

    bool IsRunning(TweenId id) const;
    // Cancels every tween of `target`; their callbacks do not run.
    void Cancel(GameObject& target);
    void Cancel(TweenId id);
    size_t RunningCount() const;

  private:
    enum class Kind : uint8_t { LocalPosition, LocalRotation, Float, Vector, Colour };
    struct Record {
        uint32_t serial = 0;  // 0: free slot
        Kind kind = Kind::Float;
        Ease ease = Ease::Linear;
        bool ignoreTimeScale = false;
        int times = 1;
        float duration = 0, elapsed = 0;
        float from[4] = {}, to[4] = {};
        Ref<GameObject> target;
        Ref<Component> owner;
        std::function<void(float)> applyFloat;
        std::function<void(Vec3)> applyVector;
        std::function<void(Rgba)> applyColour;
        std::function<void()> done;
    };
    // Takes a free slot for a tween of `kind` from `from` to `to`: as many values as the kind animates (a
    // position 3, a rotation as w, x, y, z or a colour 4, a float 1).
    TweenId Start(GameObject& target, Kind kind, float duration, std::initializer_list<float> from,
                  std::initializer_list<float> to);
    Record* Find(TweenId id);
    const Record* Find(TweenId id) const;
    void Apply(Record& r, float t);
    void Free(Record& r);

    World* world_;
    std::vector<Record> records_;
    std::vector<uint32_t> free_;
    // One past the last slot in use: every slot from here on is free, so a frame's pass stops here rather
    // than walking the free slots that a busy moment left behind.
    size_t used_ = 0;
    uint32_t nextSerial_ = 1;
};

// The current world's tweens.
Tweener& Tweens();

}  // namespace engine
