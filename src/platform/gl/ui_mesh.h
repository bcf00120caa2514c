#pragma once
// The triangles of one frame's interface, in pixels with y downward: glyph quads that read the font atlas and
// filled shapes that read nothing, each shape's edge softened by a fringe one pixel wide that fades out.
#include <span>
#include <vector>

#include <glm/vec2.hpp>

namespace platform::gl {

// Cuts a convex polygon (its corners in order round it) into triangles, each time cutting off the corner
// whose cut is shortest, and puts the corner numbers of the n - 2 triangles in `out`, three by three (`ring`
// is scratch). The cuts stay short and spread out; a fan from one corner instead sends every cut across the
// whole shape, and a software rasteriser shades the pixels along each cut once for every triangle that meets
// them.
void TriangulateWithShortCuts(std::span<const glm::vec2> corners, std::vector<int>& out,
                              std::vector<int>& ring);

struct UiVertex {
    float x, y, u, v;
    unsigned char rgba[4];
};

class UiMesh {
  public:
    // Empties the mesh, keeping its memory: a frame allocates nothing once the largest frame has been seen.
    void Clear();

    // A quad with the atlas box (u0, v0)..(u1, v1) on it.
    void Glyph(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
               const unsigned char* rgba);
    // The box (x0, y0)..(x1, y1) with corners of `radius` pixels: square corners (radius under half a
    // pixel) cover whole pixels on a pixel grid and get no fringe.
    void Rect(float x0, float y0, float x1, float y1, float radius, const unsigned char* rgba);
    // A stroke `thickness` pixels wide from `from` to `to`.
    void Line(glm::vec2 from, glm::vec2 to, float thickness, const unsigned char* rgba);
    // Any convex polygon, its corners distinct and in order round it (either way).
    void Convex(std::span<const glm::vec2> corners, const unsigned char* rgba);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<unsigned>& indices() const { return indices_; }

  private:
    void Corner(glm::vec2 p, const unsigned char* rgba, unsigned char alpha);

    std::vector<UiVertex> vertices_;
    std::vector<unsigned> indices_;
    std::vector<glm::vec2> outline_, inner_;  // scratch
    std::vector<int> cut_, ring_;
};

}  // namespace platform::gl
