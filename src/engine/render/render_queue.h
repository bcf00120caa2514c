#pragma once
// What one frame draws, gathered from the world for the main camera: the same for every backend, so that
// visibility, the opaque/blended split and the back-to-front order are decided (and tested) here.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/light.h"
#include "engine/render/mesh.h"

namespace engine {

class World;
class Transform;
class ParticleSystem;
class Camera;

// The object's pose and scale as a matrix: local units to world units.
glm::mat4 LocalToWorld(const Transform& t);

struct RenderView {
    bool hasCamera = false;    // false: no enabled main camera; the frame shows only the clear colour and UI
    glm::mat4 worldToView{1};  // world to camera space, left-handed: +x right, +y up, +z ahead
    Vec3 position{0};
    float fieldOfView = 60;  // vertical degrees, 1..179, for this screen (Camera::fitAspect applied)
    float nearClip = 0.3f, farClip = 1000;
    float aspect = 16.0f / 9.0f;  // width / height
    Rgba clearColor{0, 0, 0, 1};
};

struct RenderItem {
    const MeshPtr* mesh = nullptr;  // the renderer's mesh handle, valid until the frame's end
    glm::mat4 model{1};
    Rgba color;         // "_Color" of the material drawn
    Rgba emission;      // "_EmissionColor", alpha 1
    float depth = 0;    // of the mesh's centre along the view axis, world units (blended order)
    float nearest = 0;  // from the camera to the nearest point of the mesh's box in the world (opaque order)
};

struct RenderQueue {
    RenderView view;
    Lighting lighting;
    // Opaque items, those sharing a mesh next to each other for instanced drawing; groups nearest first (by
    // the nearest point of their nearest item's box), ties in the order their first renderer was found, so
    // the order is the same run after run.
    std::vector<RenderItem> opaque;
    // Blended items (colour alpha < 1), farthest first.
    std::vector<RenderItem> blended;
    // Particle systems with particles out.
    std::vector<const ParticleSystem*> particles;
    // Renderers left out because they lie outside the view, or wholly beyond the end of the fog (where they
    // would show in nothing but the fog's colour).
    int culled = 0;

    // Scratch for grouping, kept between frames so that a frame allocates nothing once warm.
    struct Slot {
        const Mesh* mesh = nullptr;
        uint32_t group = 0;
    };
    std::vector<Slot> groupTable;
    std::vector<uint32_t> groupOf, groupStart, groupRank;
    std::vector<float> groupNear;
    std::vector<RenderItem> scratch;
};

// The view of `camera` on a screen of `aspect` (width / height); hasCamera false for nullptr.
RenderView MakeRenderView(const Camera* camera, float aspect);
// World to clip space exactly as the backends draw: a right-handed view (z flipped) and an OpenGL
// perspective. A point is on screen when its clip w > 0 and |x|, |y| <= w.
glm::mat4 ViewProjection(const RenderView& view);

// Fills `out` for the main camera of `world` (Camera::main) on a screen of `aspect` (width / height).
void BuildRenderQueue(const World& world, float aspect, RenderQueue& out);

}  // namespace engine
