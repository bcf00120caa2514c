#pragma once
// How many fixed simulation steps a shown frame runs: the real time since the last frame is added up and
// taken off a step at a time; what is left, as a share of a step, is how far the drawn frame lies between
// the last two steps (engine/render/pose_blend.h).
namespace engine {

class FixedStepClock {
  public:
    explicit FixedStepClock(float step) : step_(step) {}
    // The steps to run for a shown frame `realSeconds` after the last one. At most `maxCatchUp` seconds
    // are caught up at once: after a stall the game slows for a moment rather than leaping ahead.
    int Advance(float realSeconds, float maxCatchUp = 0.25f);
    float step() const { return step_; }
    // 0..1: the share of a step that has passed since the last step ran.
    float alpha() const { return unstepped_ / step_; }

  private:
    float step_;
    float unstepped_ = 0;
};

// The real seconds between the last two shown frames, where the backend shows frames at a rate of their
// own (the window); 0 where each step is a shown frame (headless, a fixed frame count). What a frame-rate
// counter shows, since every step's own delta time is the fixed step.
float ShownFrameTime();
void SetShownFrameTime(float seconds);

}  // namespace engine
