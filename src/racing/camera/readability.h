#pragma once
// Whether a player can read a road object on the race view: the measure that the readability tool reports
// and that the autoplay driver sees by.
//
// Readable means: at least kReadablePixels tall on a kReferenceHeight-pixel-high view (whatever the
// window's real height; its shape is what counts), its box's centre inside the view, and that much of it
// showing above the road that lies between the camera and the object (a crest hides what is behind it).
// The view is the one the backends draw (engine::MakeRenderView, engine::ViewProjection), so the field of
// view follows the screen's shape exactly as on screen.
#include <glm/mat4x4.hpp>

#include "engine/render/render_queue.h"
#include "engine/scene/game_object.h"
#include "racing/track/checkpoint.h"

namespace Racing::Camera {

inline constexpr float kReadablePixels = 16;
inline constexpr float kReferenceHeight = 720;

struct Sight {
    bool inView = false;  // the box's centre is on screen and the whole box lies in front of the camera
    float pixels = 0;     // height showing above the road in front of it, on a kReferenceHeight view
    bool readable() const { return inView && pixels >= kReadablePixels; }
};

// Where the car sits on the race view, for the framing figures: `edge`, the distance of the car's centre
// from the nearer side of the screen as a share of its width (0.5 in the middle, 0 on a side, below 0
// off it), and whether its lane's two edges beside it are both on screen.
struct CarFraming {
    float edge = -1;
    bool laneOnScreen = false;
};
CarFraming FrameCar(const glm::mat4& viewProjection, engine::Vec3 carCentre, engine::Vec3 laneEdgeA,
                    engine::Vec3 laneEdgeB);

// The height on screen of the world's horizon (the level directions from the camera), at its lowest
// across the width: 1 the top edge, -1 the bottom, above 1 when the whole view looks below it. The upper
// quarter of the screen is 0.5 and up. -1e9 when the view is upside down.
float HorizonHeight(const engine::RenderView& view);
// Where sky shows on the view over flat ground at `groundHeight`: the lowest height on screen (as for
// HorizonHeight, in steps of 1/64) at which a line of sight at a side or in the middle of the width no
// longer meets the ground in front of the far clip plane; above 1 when ground fills the screen.
float SkyLine(const engine::RenderView& view, float groundHeight);

// The race camera's view now on a screen of `aspect` (width / height); hasCamera false without one.
engine::RenderView RaceCameraView(float aspect);

// How `object` looks through `viewProjection` (engine::ViewProjection). Its box is the bounds of the
// renderer on its root. The road in front of it is sampled on `lane`, the raw lane it stands on, from
// index `from` (a raw checkpoint behind the camera, or the car's when the camera is nearer) up to, not
// including, `index`, its own checkpoint, going round the lap's end when `index` < `from`.
Sight See(const glm::mat4& viewProjection, const engine::GameObject& object, const Lane& lane, int from,
          int index);
// See(...).readable(), without looking at the road when the object's box alone rules it out.
bool Readable(const glm::mat4& viewProjection, const engine::GameObject& object, const Lane& lane, int from,
              int index);

}  // namespace Racing::Camera
