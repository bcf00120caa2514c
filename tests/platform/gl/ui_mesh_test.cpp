// The interface's triangles without a window: convex shapes cut with short cuts, and every filled shape's
// coverage (its colour's alpha summed over its triangles, the fringe's fade included) equal to its true area.
#ifdef RACING_HAS_WINDOW
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/gl/ui_mesh.h"

namespace {

TEST(ShortCuts, EveryCornerOfAConvexShapeIsUsedAndTheTrianglesTileItWithShortCuts) {
    // A rounded rectangle 200 x 60 with corners of radius 10, as a filled interface shape has it, and the
    // plainest shapes.
    std::vector<glm::vec2> rounded;
    const glm::vec2 centres[4] = {{10, 10}, {190, 10}, {190, 50}, {10, 50}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= 8; ++k) {
            const float a =
                3.14159265f * (1 + 0.5f * static_cast<float>(c) + 0.5f * static_cast<float>(k) / 8);
            rounded.push_back(centres[c] + 10.0f * glm::vec2(std::cos(a), std::sin(a)));
        }
    const std::vector<glm::vec2> triangle = {{0, 0}, {4, 0}, {0, 3}};
    const std::vector<glm::vec2> line = {{0, 0}, {4, 0}};
    auto area = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    };
    struct Case {
        const char* name;
        const std::vector<glm::vec2>* corners;
    } cases[] = {{"rounded rectangle", &rounded}, {"triangle", &triangle}, {"two corners", &line}};
    std::vector<int> out, ring;
    for (const Case& c : cases) {
        const std::vector<glm::vec2>& v = *c.corners;
        platform::gl::TriangulateWithShortCuts(v, out, ring);
        const size_t n = v.size();
        ASSERT_EQ(out.size(), n >= 3 ? 3 * (n - 2) : 0) << c.name;
        float shape = 0, tiled = 0, cuts = 0, fanCuts = 0, perimeter = 0;
        for (size_t i = 0; i < n; ++i) {
            shape += area(v[0], v[i], v[(i + 1) % n]);
            perimeter += glm::distance(v[i], v[(i + 1) % n]);
            if (i >= 2 && i + 1 < n) fanCuts += glm::distance(v[0], v[i]);
        }
        std::vector<bool> used(n, false);
        for (size_t t = 0; t < out.size(); t += 3) {
            const glm::vec2 a = v[static_cast<size_t>(out[t])], b = v[static_cast<size_t>(out[t + 1])],
                            d = v[static_cast<size_t>(out[t + 2])];
            EXPECT_GE(area(a, b, d) * shape, 0) << c.name << ": a triangle is turned over";
            tiled += area(a, b, d);
            cuts += glm::distance(a, b) + glm::distance(b, d) + glm::distance(d, a);
            for (size_t k = 0; k < 3; ++k)
                used[static_cast<size_t>(out[t + k])] = true;
        }
        if (n < 3) continue;
        EXPECT_NEAR(tiled, shape, 1e-3f * std::abs(shape))
            << c.name << ": the triangles do not tile the shape";
        EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << c.name;
        cuts = (cuts - perimeter) / 2;  // every cut is an edge of two triangles
        if (n > 3) {
            EXPECT_LT(cuts, fanCuts / 4) << c.name;
        }
    }
}

// Alpha falls linearly across each triangle, so a triangle covers its area times its corners' mean alpha.
float Coverage(const platform::gl::UiMesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    float covered = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const platform::gl::UiVertex &a = v.at(idx[t]), &b = v.at(idx[t + 1]), &c = v.at(idx[t + 2]);
        const float area = 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        covered += area * (a.rgba[3] + b.rgba[3] + c.rgba[3]) / (3 * 255.0f);
    }
    return covered;
}

TEST(UiMesh, EachShapeCoversItsTrueAreaWithItsEdgeFadingOverOnePixel) {
    const unsigned char white[4] = {255, 255, 255, 255};
    constexpr float kPi = 3.14159265f;
    struct Case {
        const char* name;
        void (*build)(platform::gl::UiMesh&, const unsigned char*);
        float area, width;  // its area, and its extent across x (0: not checked), the fringe's half pixel out
                            // included
    } cases[] = {
        {"square corners", [](auto& m, auto c) { m.Rect(10, 20, 110, 60, 0, c); }, 4000, 100},
        {"rounded corners", [](auto& m, auto c) { m.Rect(10, 20, 110, 60, 12, c); }, 4000 - (4 - kPi) * 144,
         101},
        // The sides between the arcs are gone: each end is a half circle.
        {"a pill", [](auto& m, auto c) { m.Rect(10, 20, 110, 60, 20, c); }, 4000 - (4 - kPi) * 400, 101},
        {"a radius past half the height", [](auto& m, auto c) { m.Rect(10, 20, 110, 60, 90, c); },
         4000 - (4 - kPi) * 400, 101},
        {"a slanted line",
         [](auto& m, auto c) {
             m.Line({0, 0}, {30, 40}, 3, c);
         },
         150, 0},
    };
    for (const Case& c : cases) {
        platform::gl::UiMesh mesh;
        c.build(mesh, white);
        // The arcs' chords lose a sliver of each corner.
        EXPECT_NEAR(Coverage(mesh), c.area, 0.01f * c.area) << c.name;
        float left = 1e9f, right = -1e9f;
        for (const platform::gl::UiVertex& v : mesh.vertices()) {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
        }
        if (c.width > 0) {
            EXPECT_NEAR(right - left, c.width, 0.05f) << c.name;
        }
    }
}

}  // namespace
#endif
