#pragma once
// The drawn frame between two fixed simulation steps. The window steps the world in fixed steps of its own
// and draws as often as the display shows a frame; so that motion on screen follows the frame time rather
// than the steps, each mesh and the main camera are drawn `alpha` of the way from their pose before the
// last step to their pose after it (the picture runs up to one step behind the simulation).
//
// Capture runs before each step; a frame drawn while a blend is in use (UsePoseBlend) blends every
// renderer it finds captured. One that was not (made in the last step) or that moved further than a jump
// in one step (a pooled object put elsewhere on the road) is drawn where it is. Headless runs and the
// window's fixed-frame runs use no blend: each drawn frame shows its step exactly.
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/math.h"

namespace engine {

class World;
class MeshRenderer;
class Camera;

class PoseBlend {
  public:
    // World units in one step beyond which a renderer is taken to have been moved, not to have moved.
    float jump = 20;

    void Capture(const World& world);
    void SetAlpha(float alpha) { alpha_ = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha; }
    float alpha() const { return alpha_; }
    // The model matrix to draw `r` with, its world matrix now being `now`.
    glm::mat4 Model(const MeshRenderer* r, const glm::mat4& now) const;
    // The camera's pose to draw with, its pose now being `position`, `rotation`.
    void CameraPose(const Camera* camera, Vec3& position, Quat& rotation) const;

  private:
    std::vector<std::pair<const MeshRenderer*, glm::mat4>> before_;  // sorted by renderer
    const Camera* camera_ = nullptr;
    Vec3 cameraPosition_{0};
    Quat cameraRotation_{1, 0, 0, 0};
    float alpha_ = 1;
};

// The blend the next drawn frames use; nullptr (the default) draws each pose as it is.
void UsePoseBlend(const PoseBlend* blend);
const PoseBlend* CurrentPoseBlend();

}  // namespace engine
