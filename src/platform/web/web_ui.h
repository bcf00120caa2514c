#pragma once
// The browser's interface painter: the same controls as the window's, drawn from a font atlas baked with
// stb_truetype from the DejaVu Sans packed with the page, and shapes cut into triangles here. It installs the
// matching text measure in the engine while it lives, so text is laid out by the widths it is drawn with.
#include <string>
#include <vector>

#include "engine/ui/ui_tree.h"
#include "platform/gl/gl.h"
#include "platform/gl/ui_painter.h"

namespace platform::web {

class WebUiPainter final : public gl::UiPainter {
  public:
    WebUiPainter() = default;
    WebUiPainter(const WebUiPainter&) = delete;
    WebUiPainter& operator=(const WebUiPainter&) = delete;
    ~WebUiPainter() override;

    bool Init(std::string* why) override;
    int Draw(const engine::World& world, int width, int height) override;

    struct Vertex {
        float x, y, u, v;
        unsigned char rgba[4];
    };

  private:
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              const unsigned char* rgba);
    void RoundedRect(float x0, float y0, float x1, float y1, float radius, const unsigned char* rgba);
    void Text(const engine::ui::UiDrawItem& item, float top, const unsigned char* rgba);

    engine::ui::UiDrawList list_;
    std::vector<Vertex> vertices_;
    std::vector<unsigned> indices_;
    GLuint program_ = 0, atlas_ = 0, vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    GLint uScreen_ = -1, uAtlas_ = -1;
};

}  // namespace platform::web
