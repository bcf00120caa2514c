#pragma once
// The OpenGL renderer, the same for the window (GL 3.3 core) and the browser (WebGL2): the world's Draw
// system. Each frame it draws, for the main camera, every enabled mesh renderer on an active object (opaque
// ones first, grouped by mesh into instanced draws, then blended ones back to front), the particles, and then
// the user interface on top.
//
// It needs the GL context current from Init to destruction, and keeps no pointer into the world between
// frames except the world itself.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/render_queue.h"
#include "engine/scene/frame.h"
#include "engine/scene/world.h"
#include "platform/gl/gl.h"
#include "platform/gl/gl_mesh_cache.h"
#include "platform/gl/ui_painter.h"

namespace platform::gl {

// What the last frame took.
struct FrameStats {
    int drawCalls = 0;  // every glDraw* call: meshes, particles, user interface
    int uiDrawCalls = 0;
    long triangles = 0;  // of the meshes, instances counted
    int instances = 0;   // mesh instances drawn
    int culled = 0;      // renderers outside the view
    int particles = 0;
    bool clearedAhead = false;  // the frame was drawn over the clear made ahead of it (see ClearAhead)
};

class Renderer final : public engine::FrameSystem {
  public:
    // `ui` draws the interface last in each frame; none: no interface is drawn.
    Renderer(engine::World& world, std::unique_ptr<UiPainter> ui) : world_(world), ui_(std::move(ui)) {}
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Makes the programs and buffers; false with `why` set when the driver refuses them.
    bool Init(std::string* why);
    // The size of the frame in pixels (the window's drawable size).
    void SetTarget(int width, int height);
    void RunPhase(engine::Phase phase) override {
        if (phase == engine::Phase::Draw) DrawFrame();
    }
    // Draws the world as it is now into the back buffer.
    void DrawFrame();
    // Called right after a frame is shown: on a software rasteriser, starts clearing the back buffer for the
    // next frame, in the last frame's clear colour, on the rasteriser's own threads, so that the clearing
    // overlaps with the next frame's update and draw calls instead of coming after them. DrawFrame clears
    // again if the colour or the size has changed meanwhile. (Elsewhere it does nothing: on a GPU that draws
    // in tiles, a flush between clear and draws would cost a reload of every tile.)
    void ClearAhead();
    // Clearing ahead is on by default wherever it helps; off, every frame clears in DrawFrame.
    void AllowClearAhead(bool allowed) { clearsAhead_ = allowed && software_; }

    const FrameStats& lastFrame() const { return stats_; }
    const MeshCache& meshes() const { return meshes_; }

  private:
    struct Instance {
        float model[16];
        float color[4];
        float emission[4];
    };
    // A lit-mesh program and where its uniforms are.
    struct SceneProgram {
        GLuint id = 0;
        GLint view = -1, projection = -1, toLight = -1, lightColor = -1, ambient = -1, fogColor = -1,
              fog = -1;
    };
    struct Run {
        const GpuMesh* mesh;
        int first, count;
        bool mirrored;
    };
    static bool BuildSceneProgram(const char* shading, SceneProgram& out, std::string* why);
    void SetSceneUniforms(const SceneProgram& program, const glm::mat4& view, const glm::mat4& projection);
    void AddRuns(const std::vector<engine::RenderItem>& items, bool opaque, std::vector<Run>& runs);
    void DrawRuns(const std::vector<Run>& runs);
    void DrawParticles(const glm::mat4& view, const glm::mat4& projection);
    void UploadInstances();

    engine::World& world_;
    int width_ = 1, height_ = 1;
    long frames_ = 0;
    FrameStats stats_;
    engine::RenderQueue queue_;
    MeshCache meshes_;
    std::unique_ptr<UiPainter> ui_;
    std::vector<Instance> instances_;
    std::vector<Run> opaqueRuns_, blendedRuns_;
    std::vector<float> particleData_;
    SceneProgram flatProgram_, curvedProgram_;  // for meshes of flat faces, and for curved ones
    GLuint particleProgram_ = 0;
    GLint pView_ = -1, pProjection_ = -1, pFogColor_ = -1, pFog_ = -1;
    GLuint instanceBuffer_ = 0;
    size_t instanceBytes_ = 0;
    GLuint particleVao_ = 0, quadBuffer_ = 0, particleBuffer_ = 0;
    size_t particleBytes_ = 0;
    bool reportedError_ = false;
    bool software_ = false;     // the driver is a software rasteriser
    bool clearsAhead_ = false;  // see ClearAhead
    struct Clear {
        float r = 0, g = 0, b = 0;
        int width = 0, height = 0;
        bool operator==(const Clear&) const = default;
    };
    std::optional<Clear> lastClear_;  // what the last frame was drawn over
    std::optional<Clear> ahead_;      // made by ClearAhead, with nothing drawn over it yet
    void ClearTo(const Clear& clear);
};

}  // namespace platform::gl
