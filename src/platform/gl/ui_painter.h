#pragma once
// Draws the user interface of the world (engine/ui) over the scene, in the window and in the browser alike:
// text from the one interface font (ui_font.h), whose measure it installs in the engine while it lives, and
// filled shapes (ui_mesh.h). The renderer calls it last in a frame, with depth testing and culling off.
//
// A frame's triangles go up in one buffer and are drawn in order, in as few calls as the changes between
// text and shapes allow: shapes use a program that reads no texture, which a software rasteriser fills at a
// fraction of the cost of one that samples the atlas.
#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/ui_tree.h"
#include "platform/gl/gl.h"
#include "platform/gl/ui_font.h"
#include "platform/gl/ui_mesh.h"

namespace platform::gl {

class UiPainter {
  public:
    // `fontFile`: the TrueType file to draw text with.
    explicit UiPainter(std::string fontFile) : fontFile_(std::move(fontFile)) {}
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;
    ~UiPainter();

    // Needs the GL context current. False with `why` set when its programs or font cannot be made.
    bool Init(std::string* why);
    // Draws the controls of `world` on a frame of width x height pixels; returns the draw calls made.
    int Draw(const engine::World& world, int width, int height);

  private:
    // A stretch of the frame's indices drawn with one program.
    struct Batch {
        bool text;
        size_t firstIndex, count;
    };
    void Close(bool text);

    std::string fontFile_;
    UiFont font_;
    engine::ui::UiDrawList list_;
    UiMesh mesh_;
    std::vector<Batch> batches_;
    size_t batchStart_ = 0;
    GLuint textProgram_ = 0, shapeProgram_ = 0, atlas_ = 0, vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    GLint uTextScreen_ = -1, uAtlas_ = -1, uShapeScreen_ = -1;
};

}  // namespace platform::gl
