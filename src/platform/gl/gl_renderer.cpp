#include "platform/gl/gl_renderer.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/log/log.h"
#include "engine/render/particle_system.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/shaders.h"

namespace platform::gl {
namespace {

constexpr long kSweepEvery = 600;       // frames between frees of dead meshes' GPU copies
constexpr long kErrorCheckEvery = 120;  // frames between looks at GL's error flag, from the first frame on

void CopyColor(float* out, engine::Rgba c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Grows `buffer` to hold `bytes` and `slack` more (orphaning the old store), and fills its start.
void Stream(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes,
            size_t slack = 0) {
    glBindBuffer(target, buffer);
    // Grows by half as much again, so that a slowly rising need does not resize every time: 1000
    // bytes asked of an empty buffer give a capacity of 1500. It does not shrink.
    if (bytes + slack > capacity) capacity = (bytes + slack) + (bytes + slack) / 2;
    // Giving the buffer a new store each time lets the driver leave the old one to draws still
    // reading it, instead of waiting for them.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

Renderer::~Renderer() {
    // Done by hand while the other GL objects go; the cache's own destructor then finds no
    // entries.
    meshes_.Clear();
    for (GLuint program : {flatProgram_.id, curvedProgram_.id})
        if (program) glDeleteProgram(program);
    if (particleProgram_) glDeleteProgram(particleProgram_);
    GLuint buffers[] = {instanceBuffer_, quadBuffer_, particleBuffer_};
    for (GLuint b : buffers)
        if (b) glDeleteBuffers(1, &b);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
}

bool Renderer::Init(std::string* why) {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    software_ = name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe"));
    clearsAhead_ = software_;
    if (!BuildSceneProgram(shaders::kFlatShading, flatProgram_, why) ||
        !BuildSceneProgram(shaders::kCurvedShading, curvedProgram_, why))
        return false;
    particleProgram_ = BuildProgram("particle", shaders::kParticleVertex, shaders::kParticleFragment, why);
    if (!particleProgram_) return false;
    pView_ = glGetUniformLocation(particleProgram_, "uView");
    pProjection_ = glGetUniformLocation(particleProgram_, "uProjection");
    pFogColor_ = glGetUniformLocation(particleProgram_, "uFogColor");
    pFog_ = glGetUniformLocation(particleProgram_, "uFog");

    glGenBuffers(1, &instanceBuffer_);
    static_assert(sizeof(Instance) == shaders::kInstanceBytes);
    blockBytes_ = static_cast<size_t>(std::max(flatProgram_.blockBytes, curvedProgram_.blockBytes));
    GLint alignment = 0;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    const auto bytes = static_cast<size_t>(std::max(alignment, 1));
    runAlignment_ = bytes / std::gcd(bytes, sizeof(Instance));
    if (runAlignment_ * sizeof(Instance) % bytes != 0) {
        *why = "the driver's uniform buffer alignment (" + std::to_string(alignment) + ") does not fit";
        return false;
    }

    // Particles: one square (two triangles as a strip) drawn once per particle.
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &quadBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particleBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    if (ui_ && !ui_->Init(why)) return false;
#ifndef __EMSCRIPTEN__
    // Every program is built by now, and none is built later. Mesa keeps its GLSL compiler's built-in
    // library (some 6 MB) from the first compile until it is told the compiler is no longer needed; the
    // memory then goes to the scene that loads next instead of on top of it. (WebGL has no such call, and a
    // desktop driver without ES2 compatibility has none to load.)
    if (glReleaseShaderCompiler) glReleaseShaderCompiler();
#endif
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        *why = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

bool Renderer::BuildSceneProgram(const char* shading, SceneProgram& out, std::string* why) {
    // The shading text has to end with a line break, as the define that follows must start its own
    // line.
    const std::string defines =
        std::string(shading) + "#define INSTANCES " + std::to_string(shaders::kInstancesPerDraw) + "\n";
    out.id = BuildProgram("scene", defines + shaders::kSceneVertex, defines + shaders::kSceneFragment, why);
    if (!out.id) return false;
    const GLuint block = glGetUniformBlockIndex(out.id, "Instances");
    if (block == GL_INVALID_INDEX) {
        *why = "scene shader has no instance block";
        // The program stays in `out.id`, where the destructor finds it.
        return false;
    }
    // Both scene programs read the same binding point, so one bound range serves whichever is in
    // use.
    glUniformBlockBinding(out.id, block, shaders::kInstanceBlockBinding);
    glGetActiveUniformBlockiv(out.id, block, GL_UNIFORM_BLOCK_DATA_SIZE, &out.blockBytes);
    out.view = glGetUniformLocation(out.id, "uView");
    out.projection = glGetUniformLocation(out.id, "uProjection");
    out.toLight = glGetUniformLocation(out.id, "uToLight");
    out.lightColor = glGetUniformLocation(out.id, "uLightColor");
    out.ambient = glGetUniformLocation(out.id, "uAmbient");
    out.fogColor = glGetUniformLocation(out.id, "uFogColor");
    out.fog = glGetUniformLocation(out.id, "uFog");
    return true;
}

void Renderer::SetSceneUniforms(SceneProgram& program, const glm::mat4& view, const SceneSettings& settings) {
    // Uniform calls write to the program in use, so this comes first.
    glUseProgram(program.id);
    glUniformMatrix4fv(program.view, 1, GL_FALSE, glm::value_ptr(view));
    // A program keeps its uniform values between frames. The view is sent every time; the rest
    // only when it differs from what this program was last given.
    if (program.given == settings) return;
    program.given = settings;
    glUniformMatrix4fv(program.projection, 1, GL_FALSE, glm::value_ptr(settings.projection));
    glUniform3fv(program.toLight, 1, glm::value_ptr(settings.toLight));
    glUniform3fv(program.lightColor, 1, glm::value_ptr(settings.lightColor));
    glUniform3fv(program.ambient, 1, glm::value_ptr(settings.ambient));
    glUniform3fv(program.fogColor, 1, glm::value_ptr(settings.fogColor));
    glUniform3fv(program.fog, 1, glm::value_ptr(settings.fog));
}

void Renderer::SetTarget(int width, int height) {
    // A size of zero or less becomes 1, which keeps the aspect ratio in DrawFrame from dividing by
    // zero.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

void Renderer::AddRuns(const std::vector<engine::RenderItem>& items, bool opaque, std::vector<Run>& runs) {
    // Items that share a mesh lie next to each other; each such stretch becomes one instanced draw (or more,
    // past the instances a draw can take). Mirrored instances wind the other way round and need a draw of
    // their own: opaque ones are gathered into one, blended ones are cut where the winding changes, so that
    // their back-to-front order holds.
    auto mirrored = [&](size_t i) { return glm::determinant(glm::mat3(items[i].model)) < 0; };
    // The stretch is [begin, end): meshes A A B A give [0,2), [2,3) and [3,4), the last not joined
    // to the first.
    for (size_t begin = 0; begin < items.size();) {
        size_t end = begin + 1;
        while (end < items.size() && items[end].mesh->get() == items[begin].mesh->get())
            ++end;
        // May upload the mesh now, which changes the bound vertex array.
        const GpuMesh& gpu = meshes_.Get(*items[begin].mesh);
        if (gpu.indexCount == 0) {
            begin = end;
            continue;
        }
        // Runs before this index belong to earlier stretches and must not be added to.
        const size_t groupStart = runs.size();
        if (opaque) {
            // Plain instances first, then mirrored ones. Reordering is harmless here because the
            // depth test settles what is in front.
            for (bool wanted : {false, true})
                for (size_t i = begin; i < end; ++i)
                    if (mirrored(i) == wanted) AddInstance(items[i], gpu, wanted, runs, groupStart);
        } else {
            for (size_t i = begin; i < end; ++i)
                AddInstance(items[i], gpu, mirrored(i), runs, groupStart);
        }
        begin = end;
    }
}

void Renderer::AddInstance(const engine::RenderItem& item, const GpuMesh& mesh, bool mirrored,
                           std::vector<Run>& runs, size_t groupStart) {
    // The last run takes the instance if it belongs to the same stretch of items (the next stretch's mesh
    // may be this one again: blended items go by distance alone), winds the same way and has room.
    if (runs.size() == groupStart || runs.back().mirrored != mirrored ||
        runs.back().count == shaders::kInstancesPerDraw) {
        // Rounds up to the next place a range may start. With a run alignment of 8 and 11
        // instances so far, (11 + 7) / 8 * 8 = 16: the run starts at 16, and 11 to 15 are filler
        // that no run draws.
        const size_t first = (instances_.size() + runAlignment_ - 1) / runAlignment_ * runAlignment_;
        instances_.resize(first);
        // Holds a pointer into the mesh cache, so the cache must not be swept until the run is
        // drawn. The count starts at 0 and is raised below.
        runs.push_back({&mesh, first * sizeof(Instance), 0, mirrored});
    }
    // Only the last run grows, and always at the end of the array, so a run's instances lie side
    // by side.
    Instance& inst = instances_.emplace_back();
    std::memcpy(inst.model, glm::value_ptr(item.model), sizeof inst.model);
    CopyColor(inst.color, item.color);
    CopyColor(inst.emission, item.emission);
    ++runs.back().count;
}

void Renderer::DrawRuns(const std::vector<Run>& runs) {
    GLuint program = 0;
    for (const Run& run : runs) {
        const GLuint wanted = run.mesh->curved ? curvedProgram_.id : flatProgram_.id;
        // `program` starts at 0 in each call, so the first run selects its program whatever was in
        // use before.
        if (wanted != program) glUseProgram(program = wanted);
        if (run.mesh->vao != vao_) glBindVertexArray(vao_ = run.mesh->vao);
        // The range's start makes the run's first instance element 0 of the shader's block. The
        // whole block is bound even for a short run, which is why the buffer has slack at its end.
        glBindBufferRange(GL_UNIFORM_BUFFER, shaders::kInstanceBlockBinding, instanceBuffer_,
                          static_cast<GLintptr>(run.offset), static_cast<GLsizeiptr>(blockBytes_));
        // Front faces wind clockwise; a mirroring matrix reverses that, and without the switch
        // culling would remove the wrong side.
        const GLenum front = run.mirrored ? GL_CCW : GL_CW;
        if (front != frontFace_) glFrontFace(frontFace_ = front);
        glDrawElementsInstanced(GL_TRIANGLES, run.mesh->indexCount, GL_UNSIGNED_INT, nullptr, run.count);
        ++stats_.drawCalls;
        stats_.instances += run.count;
        stats_.triangles += static_cast<long>(run.mesh->indexCount / 3) * run.count;
    }
}

void Renderer::DrawParticles(const glm::mat4& view, const glm::mat4& projection) {
    particleData_.clear();
    for (const engine::ParticleSystem* system : queue_.particles) {
        for (const engine::Particle& p : system->particles()) {
            particleData_.insert(particleData_.end(), {p.position.x, p.position.y, p.position.z, p.size,
                                                       p.color.r, p.color.g, p.color.b, p.color.a});
        }
    }
    // Eight floats were written for each particle.
    const auto count = static_cast<GLsizei>(particleData_.size() / 8);
    stats_.particles = count;
    if (count == 0) return;
    Stream(GL_ARRAY_BUFFER, particleBuffer_, particleBytes_, particleData_.data(),
           particleData_.size() * sizeof(float));
    glUseProgram(particleProgram_);
    glUniformMatrix4fv(pView_, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(pProjection_, 1, GL_FALSE, glm::value_ptr(projection));
    const engine::Lighting& l = queue_.lighting;
    glUniform3f(pFogColor_, l.fogColor.r, l.fogColor.g, l.fogColor.b);
    // Fog start, one over its length, and a switch: fog from 50 to 250 gives 50, 0.005 and 1.
    glUniform3f(pFog_, l.fogStart, 1.0f / (l.fogEnd - l.fogStart), l.fog ? 1.0f : 0.0f);
    // The squares are drawn whichever way they wind.
    glDisable(GL_CULL_FACE);
    // Bound without updating vao_, which therefore no longer tells the truth until DrawFrame
    // resets it.
    glBindVertexArray(particleVao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    ++stats_.drawCalls;
}

void Renderer::DrawFrame() {
    stats_ = {};
    // Swept before this frame's runs are built, as they point at cache entries.
    if (++frames_ % kSweepEvery == 0) meshes_.Sweep();
    engine::BuildRenderQueue(world_, static_cast<float>(width_) / static_cast<float>(height_), queue_);
    stats_.culled = queue_.culled;
    const engine::RenderView& v = queue_.view;

    glViewport(0, 0, width_, height_);
    // A clear obeys both the scissor test and the depth mask, so either one left over from earlier
    // drawing could keep part of the target from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Clear wanted{v.clearColor.r, v.clearColor.g, v.clearColor.b, width_, height_};
    stats_.clearedAhead = ahead_ == wanted;
    if (!stats_.clearedAhead) ClearTo(wanted);
    // An early clear serves one frame only, since this frame now draws over it.
    ahead_.reset();
    lastClear_ = wanted;

    // Without a camera the frame is just the clear colour and the UI.
    if (v.hasCamera) {
        // The world is left-handed with +z ahead; GL's eye space looks down -z, so z is flipped after the
        // view.
        const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * v.worldToView;
        const glm::mat4 projection =
            glm::perspective(glm::radians(v.fieldOfView), v.aspect, v.nearClip, v.farClip);

        // Opaque and blended runs index the same array, so all three are emptied together and
        // filled before the single upload.
        instances_.clear();
        opaqueRuns_.clear();
        blendedRuns_.clear();
        AddRuns(queue_.opaque, /*opaque=*/true, opaqueRuns_);
        AddRuns(queue_.blended, /*opaque=*/false, blendedRuns_);
        UploadInstances();

        const engine::Lighting& l = queue_.lighting;
        // The light's direction is negated because the shader takes the vector towards the light.
        const SceneSettings settings{projection,
                                     -l.direction,
                                     {l.color.r, l.color.g, l.color.b},
                                     {l.ambient.r, l.ambient.g, l.ambient.b},
                                     {l.fogColor.r, l.fogColor.g, l.fogColor.b},
                                     {l.fogStart, 1.0f / (l.fogEnd - l.fogStart), l.fog ? 1.0f : 0.0f}};
        SetSceneUniforms(curvedProgram_, view, settings);
        SetSceneUniforms(flatProgram_, view, settings);
        // Meshes without colours have this array switched off and read this value instead. It
        // belongs to the context, not to a vertex array.
        glVertexAttrib4f(shaders::kVertexColor, 1, 1, 1, 1);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        // Zero matches no mesh's vertex array and neither winding, so the first run sets both.
        // Uploads, particles and the UI may have changed the real state since the last frame.
        vao_ = 0;
        frontFace_ = 0;
        DrawRuns(opaqueRuns_);

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still hidden by opaque ones but write no depth, so they do not cut
        // away what is blended after them. Particles rely on this too.
        glDepthMask(GL_FALSE);
        DrawRuns(blendedRuns_);
        DrawParticles(view, projection);
        glDepthMask(GL_TRUE);
        // The last run may have been a mirrored one.
        glFrontFace(GL_CW);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Counted on its own and again in the total below.
    stats_.uiDrawCalls = ui_ ? ui_->Draw(world_, width_, height_) : 0;
    stats_.drawCalls += stats_.uiDrawCalls;
    // With none bound, a later index buffer bind cannot alter a mesh's vertex array.
    glBindVertexArray(0);
    glUseProgram(0);

    // GL keeps the first error until it is asked for, so asking now and then loses none; and asking is
    // dear in a browser, where it waits for the GPU process to catch up with every call made so far.
    if (frames_ % kErrorCheckEvery == 1 && !reportedError_) {
        // Reached on frames 1, 121, 241 and so on, until one error has been reported; after that
        // the flag stops the asking, and the log gets a single line.
        if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
            reportedError_ = true;
            engine::log::Error("Renderer", "OpenGL error " + std::to_string(e) + " while drawing a frame");
        }
    }
}

void Renderer::ClearTo(const Clear& clear) {
    // Callers must first turn the scissor test off and depth writes on, as both do.
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::ClearAhead() {
    // Does nothing before the first frame, when there is no colour or size to go by. It wipes the
    // current target, so it belongs after the finished frame has been presented.
    if (!clearsAhead_ || !lastClear_) return;
    glViewport(0, 0, lastClear_->width, lastClear_->height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    ClearTo(*lastClear_);
    glFlush();  // hands the clear to the rasteriser's threads now; it returns without waiting for them
    // The guess is that the next frame wants the same clear; if not, DrawFrame clears again.
    ahead_ = lastClear_;
}

void Renderer::UploadInstances() {
    // Every draw binds a whole block's range from its first instance on, so the buffer reaches a block
    // past the last one.
    if (instances_.empty()) return;
    // With 20 instances of 96 bytes and a block of 16384, 1920 + 16384 = 18304 bytes are needed. A
    // last run starting at instance 16 binds from 1536 to 17920, which fits.
    Stream(GL_UNIFORM_BUFFER, instanceBuffer_, instanceBytes_, instances_.data(),
           instances_.size() * sizeof(Instance), blockBytes_);
}

}  // namespace platform::gl
