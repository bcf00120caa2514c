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
    // One instance as the scene shaders' uniform block lays it out (std140).
    struct Instance {
        float model[16];
        float color[4];
        float emission[4];
    };
    // What a scene program is given besides the view, which changes every frame.
    struct SceneSettings {
        glm::mat4 projection{1};
        glm::vec3 toLight{0}, lightColor{0}, ambient{0}, fogColor{0}, fog{0};
        bool operator==(const SceneSettings&) const = default;
    };
    // A lit-mesh program, where its uniforms are, and what they hold.
    struct SceneProgram {
        GLuint id = 0;
        GLint view = -1, projection = -1, toLight = -1, lightColor = -1, ambient = -1, fogColor = -1,
              fog = -1;
        GLint blockBytes = 0;                // the size of its instance block
        std::optional<SceneSettings> given;  // none until the first frame sets them
    };
    // One instanced draw: `count` instances of `mesh` from byte `offset` of the instance buffer.
    struct Run {
        const GpuMesh* mesh;
        size_t offset;
        int count;
        bool mirrored;
    };
    static bool BuildSceneProgram(const char* shading, SceneProgram& out, std::string* why);
    // Sets the view, and the rest only where it has changed: uniforms stay with their program.
    void SetSceneUniforms(SceneProgram& program, const glm::mat4& view, const SceneSettings& settings);
    void AddRuns(const std::vector<engine::RenderItem>& items, bool opaque, std::vector<Run>& runs);
    // Adds an item's instance to the last run of `runs`, or to a new one; `groupStart` is where the runs of
    // the item's stretch of same-mesh items begin.
    void AddInstance(const engine::RenderItem& item, const GpuMesh& mesh, bool mirrored,
                     std::vector<Run>& runs, size_t groupStart);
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
    std::vector<Instance> instances_;  // this frame's, each run's first on the buffer offset alignment
    std::vector<Run> opaqueRuns_, blendedRuns_;
    std::vector<float> particleData_;
    SceneProgram flatProgram_, curvedProgram_;  // for meshes of flat faces, and for curved ones
    GLuint particleProgram_ = 0;
    GLint pView_ = -1, pProjection_ = -1, pFogColor_ = -1, pFog_ = -1;
    GLuint instanceBuffer_ = 0;
    size_t instanceBytes_ = 0;
    size_t blockBytes_ = 0;    // the range bound for a draw: the larger of the programs' blocks
    size_t runAlignment_ = 1;  // instances a run's start is a multiple of, for the buffer offset alignment
    GLuint vao_ = 0;           // bound now, while the runs are drawn
    GLenum frontFace_ = 0;     // set now, while the runs are drawn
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
