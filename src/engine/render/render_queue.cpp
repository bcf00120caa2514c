#include "engine/render/render_queue.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/pose_blend.h"
#include "engine/scene/world.h"

namespace engine {

glm::mat4 LocalToWorld(const Transform& t) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation());
    local = glm::scale(local, t.localScale());
    return t.parent() ? LocalToWorld(*t.parent()) * local : local;
}

RenderView MakeRenderView(const Camera* camera, float aspect) {
    RenderView v;
    v.aspect = aspect > 0 ? aspect : 1.0f;
    if (!camera) return v;
    const Transform& t = camera->transform();
    v.hasCamera = true;
    v.position = t.position();
    Quat rotation = t.rotation();
    if (const PoseBlend* blend = CurrentPoseBlend()) blend->CameraPose(camera, v.position, rotation);
    v.worldToView = glm::inverse(glm::translate(glm::mat4(1.0f), v.position) * glm::mat4_cast(rotation));
    v.fieldOfView = camera->VerticalFieldOfView(v.aspect);
    v.nearClip = std::max(1e-4f, camera->nearClipPlane);
    v.farClip = std::max(v.nearClip * 1.001f, camera->farClipPlane);
    v.clearColor = camera->backgroundColor;
    return v;
}

glm::mat4 ViewProjection(const RenderView& v) {
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * v.worldToView;
    return glm::perspective(glm::radians(v.fieldOfView), v.aspect, v.nearClip, v.farClip) * view;
}

namespace {

// A sphere round the mesh's box, in view space, against the view's pyramid.
bool Visible(const RenderView& v, const glm::mat4& model, const Bounds& b, float& depth) {
    const Vec3 centre = Vec3(v.worldToView * model * glm::vec4(b.centre(), 1.0f));
    const float scale =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const float radius = glm::length(b.max - b.min) * 0.5f * scale;
    depth = centre.z;
    if (centre.z + radius < v.nearClip || centre.z - radius > v.farClip) return false;
    const float tanY = std::tan(glm::radians(v.fieldOfView) * 0.5f);
    const float tanX = tanY * v.aspect;
    // Distance from the centre to each side plane, planes through the eye with unit normals.
    const float nx = 1.0f / std::sqrt(1.0f + tanX * tanX), ny = 1.0f / std::sqrt(1.0f + tanY * tanY);
    if ((std::fabs(centre.x) - centre.z * tanX) * nx > radius) return false;
    if ((std::fabs(centre.y) - centre.z * tanY) * ny > radius) return false;
    return true;
}

// From `eye` to the nearest point of the box that `model` makes of `b` (0 inside it).
float NearestDistance(Vec3 eye, const glm::mat4& model, const Bounds& b) {
    const Vec3 centre = Vec3(model * glm::vec4(b.centre(), 1.0f));
    const Vec3 half = (b.max - b.min) * 0.5f;
    const glm::mat3 m(model);
    const Vec3 extent = glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z;
    return glm::length(glm::max(glm::abs(eye - centre) - extent, Vec3(0)));
}

// The group of `mesh` in this frame: a small open-addressing table of pointers, reused between frames.
uint32_t GroupOf(RenderQueue& q, const Mesh* mesh, uint32_t& groups) {
    const size_t mask = q.groupTable.size() - 1;
    size_t h = (reinterpret_cast<uintptr_t>(mesh) >> 4) * 0x9E3779B97F4A7C15ull;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        RenderQueue::Slot& s = q.groupTable[i];
        if (s.mesh == mesh) return s.group;
        if (!s.mesh) {
            s = {mesh, groups};
            return groups++;
        }
    }
}

}  // namespace

void BuildRenderQueue(const World& world, float aspect, RenderQueue& out) {
    out.opaque.clear();
    out.blended.clear();
    out.particles.clear();
    out.culled = 0;
    out.lighting = CurrentLighting(world);
    const Camera* camera = World::Current() == &world ? Camera::main() : nullptr;
    out.view = MakeRenderView(camera, aspect);
    if (!out.view.hasCamera) return;
    if (out.lighting.overrideSky) out.view.clearColor = out.lighting.sky;

    out.scratch.clear();
    const PoseBlend* blend = CurrentPoseBlend();
    for (const MeshRenderer* r : EnabledList<MeshRenderer>::All()) {
        if (!EnabledList<MeshRenderer>::InWorld(r, world) || !r->mesh || r->mesh->indices.empty()) continue;
        const glm::mat4 model =
            blend ? blend->Model(r, LocalToWorld(r->transform())) : LocalToWorld(r->transform());
        const Bounds bounds = r->mesh->bounds();
        float depth = 0;
        if (!Visible(out.view, model, bounds, depth)) {
            ++out.culled;
            continue;
        }
        const float nearest = NearestDistance(out.view.position, model, bounds);
        // Wholly beyond the end of the fog a mesh would show in nothing but the fog's colour.
        if (out.lighting.fog && nearest > out.lighting.fogEnd) {
            ++out.culled;
            continue;
        }
        const bool distant = r->distantMesh && !r->distantMesh->indices.empty() && nearest > r->distantBeyond;
        const MeshPtr* mesh = distant ? &r->distantMesh : &r->mesh;
        for (const MaterialPtr& m : r->drawnMaterials()) {
            RenderItem item{mesh, model, m->color(), m->emission(), depth, nearest};
            if (item.color.a <= 0) continue;
            (item.color.a < 1 ? out.blended : out.scratch).push_back(item);
        }
    }

    // Group the opaque items by mesh, nearest group first (what is near hides what lies behind it, which then
    // costs a depth test instead of shading), ties in first-found order; items keep their order in a group.
    size_t tableSize = 16;
    while (tableSize < out.scratch.size() * 2)
        tableSize *= 2;
    out.groupTable.assign(tableSize, RenderQueue::Slot{});
    out.groupOf.resize(out.scratch.size());
    uint32_t groups = 0;
    for (size_t i = 0; i < out.scratch.size(); ++i)
        out.groupOf[i] = GroupOf(out, out.scratch[i].mesh->get(), groups);
    out.groupNear.assign(groups, kMaxFloat);
    for (size_t i = 0; i < out.scratch.size(); ++i)
        out.groupNear[out.groupOf[i]] = std::min(out.groupNear[out.groupOf[i]], out.scratch[i].nearest);
    out.groupRank.resize(groups);
    for (uint32_t g = 0; g < groups; ++g)
        out.groupRank[g] = g;
    std::sort(out.groupRank.begin(), out.groupRank.end(), [&](uint32_t a, uint32_t b) {
        return out.groupNear[a] != out.groupNear[b] ? out.groupNear[a] < out.groupNear[b] : a < b;
    });
    // groupRank now lists groups in drawing order; turn it into each group's place in that order.
    out.groupStart.resize(groups);
    for (uint32_t r = 0; r < groups; ++r)
        out.groupStart[out.groupRank[r]] = r;
    for (uint32_t& g : out.groupOf)
        g = out.groupStart[g];
    out.groupStart.assign(groups + 1, 0);
    for (uint32_t g : out.groupOf)
        ++out.groupStart[g + 1];
    for (uint32_t g = 0; g < groups; ++g)
        out.groupStart[g + 1] += out.groupStart[g];
    out.opaque.resize(out.scratch.size());
    for (size_t i = 0; i < out.scratch.size(); ++i)
        out.opaque[out.groupStart[out.groupOf[i]]++] = out.scratch[i];

    // Farthest first, ties in found order. An insertion sort: stable without the scratch buffer that
    // std::stable_sort allocates, and quick on the few blended items a frame, which hardly move between
    // frames.
    for (size_t i = 1; i < out.blended.size(); ++i) {
        const RenderItem item = out.blended[i];
        size_t j = i;
        for (; j > 0 && out.blended[j - 1].depth < item.depth; --j)
            out.blended[j] = out.blended[j - 1];
        out.blended[j] = item;
    }

    for (const ParticleSystem* p : EnabledList<ParticleSystem>::All())
        if (EnabledList<ParticleSystem>::InWorld(p, world) && p->particleCount() > 0)
            out.particles.push_back(p);
}

}  // namespace engine
