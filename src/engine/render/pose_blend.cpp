/*
 * Mixes a pose stored before a step with the present one, for meshes and one camera. Capture fills
 * a list sorted by renderer address, Model searches it by bisection, and both blends share one
 * alpha, where 1 turns blending off. The blend in use is a borrowed pointer, so it must stay alive
 * until another or nullptr replaces it.
 */
#include "engine/render/pose_blend.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.h"
#include "engine/render/enabled_list.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_queue.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
const PoseBlend* current = nullptr;

bool ByRenderer(const std::pair<const MeshRenderer*, glm::mat4>& a, const MeshRenderer* b) {
    return a.first < b;
}
}  // namespace

void UsePoseBlend(const PoseBlend* blend) {
    current = blend;
}

const PoseBlend* CurrentPoseBlend() {
    return current;
}

void PoseBlend::Capture(const World& world) {
    before_.clear();  // keeps its room: a warm capture allocates nothing
    for (const MeshRenderer* r : EnabledList<MeshRenderer>::All())
        if (EnabledList<MeshRenderer>::InWorld(r, world) && r->mesh)
            before_.emplace_back(r, LocalToWorld(r->transform()));
    std::sort(before_.begin(), before_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Capturing a world that is not current stores no camera, and CameraPose then leaves its
    // arguments untouched.
    camera_ = World::Current() == &world ? Camera::main() : nullptr;
    if (camera_) {
        cameraPosition_ = camera_->transform().position();
        cameraRotation_ = camera_->transform().rotation();
    }
}

glm::mat4 PoseBlend::Model(const MeshRenderer* r, const glm::mat4& now) const {
    if (alpha_ >= 1) return now;
    const auto it = std::lower_bound(before_.begin(), before_.end(), r, ByRenderer);
    if (it == before_.end() || it->first != r) return now;
    const glm::mat4& was = it->second;
    // Column 3 is the translation. With jump 20, a move of 25 units draws at the new pose; a move
    // of 2 at alpha 0.25 draws 0.5 past the old one.
    if (glm::length(glm::vec3(now[3]) - glm::vec3(was[3])) > jump) return now;
    // A step turns a mesh by a small angle, so the matrices' linear blend is as good as a rotation's.
    return was + (now - was) * alpha_;
}

void PoseBlend::CameraPose(const Camera* camera, Vec3& position, Quat& rotation) const {
    if (alpha_ >= 1 || camera != camera_ || !camera) return;
    if (glm::length(position - cameraPosition_) > jump) return;
    position = cameraPosition_ + (position - cameraPosition_) * alpha_;
    rotation = glm::slerp(cameraRotation_, rotation, alpha_);
}

}  // namespace engine
