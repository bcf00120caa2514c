#pragma once
// Frame time. Scaled time stops when the time scale is 0 (pause); unscaled time always runs.
namespace engine {

struct TimeState {
    float deltaTime = 0;          // scaled seconds of this frame
    float unscaledDeltaTime = 0;  // real seconds of this frame, at most maximumDeltaTime
    float realDeltaTime = 0;      // real seconds since the last frame, as long as they were (a stall too)
    float time = 0;               // scaled seconds since the world began (the game clock)
    float unscaledTime = 0;
    float timeScale = 1;
    long frameCount = 0;
    // A frame never counts as longer than this (a stall, a debugger break), in seconds.
    float maximumDeltaTime = 1.0f / 3.0f;

    // Starts a frame of `unscaledDeltaTime` real seconds (clamped to 0..maximumDeltaTime): both clocks run
    // on, the scaled one by the time scale, and the frame count goes up by one.
    void Advance(float unscaledDeltaTime);
};

// Reads the current world's clock.
namespace Time {
float deltaTime();
float unscaledDeltaTime();
float realDeltaTime();
float time();
float unscaledTime();
float timeScale();
void SetTimeScale(float scale);
long frameCount();
}  // namespace Time

}  // namespace engine
