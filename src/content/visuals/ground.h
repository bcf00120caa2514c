#pragma once
// The ground of a track: a flat plane far below the road, drawn round the point under the main camera (so
// that its colour fades into the fog with distance), with a hole in the middle wherever the road is sure to
// hide the ground from the camera.
//
// Seen from a car, the road and its verges cover the lower part of the screen. Ground beneath them would be
// filled pixel by pixel and then hidden, which on a software rasteriser costs a fifth of a race frame.
//
// Why the hole cannot show: the camera hangs above the road's surface, one sheet from verge edge to verge
// edge. A line of sight down to the ground either meets that sheet or leaves it over its outline: an outer
// verge edge, or an end of the road drawn. Over an outline point p, a line of sight from the camera c has
// come down by c.y - p.y over the flat distance |p - c|, so it meets the ground (height g) no nearer than
// |p - c| * (c.y - g) / (c.y - p.y). The least of these over the outline in front of the camera in a range
// of headings bounds the ground, in that range, that no line of sight reaches.
#include <array>
#include <vector>

#include "content/visuals/road_outline.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/frame.h"

namespace content::visuals {

// The ground is cut into this many sectors round the camera's foot, each with its own hole: ahead along the
// road the road hides the ground much farther off than beside the camera.
inline constexpr int kGroundSectors = 12;

// The radius of hidden ground (at `groundHeight`) in each sector round the point under `camera` (sector k
// spans the headings from k to k + 1 twelfths of a turn, clockwise from +z seen from above) that `road`
// surely hides from a camera looking along `forward`. All 0 when the camera is not above the road's surface;
// infinite where no outline in front of the camera bounds it.
std::array<float, kGroundSectors> HiddenGroundRadii(engine::Vec3 camera, engine::Vec3 forward,
                                                    float groundHeight, const RoadSurface& road);

// The holes a sector of ground can have, smallest first: 0 (none), then a step of 15% at a time up to the
// fog's end.
std::vector<float> GroundHoleRadii(float fogEnd);

// Sector k of flat ground facing up round the origin: from `hole` out to `fogEnd` and from there to `outer`,
// beyond which nothing shows, as two quads (a triangle when hole is 0). Its inner edge is a straight line
// between the points at `hole`, so the hole never reaches beyond its radius. `filled` adds the hole as a
// triangle of its own, edge to edge with the rest.
engine::Mesh GroundSector(int k, float hole, float fogEnd, float outer, bool filled = false);

// On the ground object, whose children "GroundSector" 0..11 draw the sectors: each frame, once the cameras
// have moved, moves the ground under the main camera and gives each sector the largest hole that the road
// hides there.
class GroundAroundCamera : public engine::ComponentOf<GroundAroundCamera> {
  public:
    std::vector<float> holes;                          // radii, smallest first
    std::vector<std::vector<engine::MeshPtr>> meshes;  // meshes[k][h]: sector k with a hole of holes[h]
    float fogEnd = 750;
    // Draws every hole filled in, with the rest of the ground just as it is with holes: a frame that looks
    // any different shows where a hole would have been seen.
    bool fillHoles = false;

    // The hole of sector k as drawn now.
    float holeRadius(int k) const;

    void OnEnable() override;
    void OnDisable() override;
    // Moves the ground under the main camera and picks its holes.
    void Place();

  private:
    friend class engine::EnabledList<GroundAroundCamera>;
    engine::ListSlot listSlot_;
    RoadSurface road_;                                  // scratch, kept between frames
    std::vector<std::vector<engine::MeshPtr>> filled_;  // made on first use
    std::array<size_t, kGroundSectors> level_{};
};

// Places the grounds of one world after every LateUpdate (the cameras' final poses), before drawing.
class GroundPlacer : public engine::FrameSystem {
  public:
    explicit GroundPlacer(engine::World& world) : world_(world) {}
    void RunPhase(engine::Phase phase) override;

  private:
    engine::World& world_;
};

// Gives `ground` its sectors (children with a MeshRenderer of `material`) and a GroundAroundCamera.
void MakeGroundAroundCamera(engine::GameObject& ground, const engine::MaterialPtr& material, float fogEnd);

}  // namespace content::visuals
