#pragma once
// A camera: where the scene is seen from (its object's pose) and how (field of view, clip planes, sky
// colour).
//
// The view looks along the object's forward axis (+z) with its up axis up; the world is left-handed, which
// the backend takes care of when it builds its view matrix.
#include "engine/math/math.h"
#include "engine/render/enabled_list.h"
#include "engine/scene/component.h"

namespace engine {

class Camera : public ComponentOf<Camera> {
  public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60;  // vertical, degrees, on a screen at least fitAspect wide; used clamped to 1..179
    // How the view follows the screen's shape. 0: the vertical field of view is fieldOfView on every
    // screen. Above 0 (width / height): on a screen narrower than this the vertical field of view widens
    // so that the horizontal one stays what it is at fitAspect; on a wider one it is fieldOfView and the
    // sides gain. Whatever fits across the view at fitAspect thus fits on every shape, portrait included.
    float fitAspect = 0;
    float nearClipPlane = 0.3f;                   // world units, > 0
    float farClipPlane = 1000;                    // world units, > near
    Rgba backgroundColor{0.19f, 0.3f, 0.47f, 1};  // the colour the frame is cleared to

    // The vertical field of view, degrees, on a screen of this width / height, fitAspect applied.
    float VerticalFieldOfView(float aspect) const;

    // The first enabled camera on an active object tagged "MainCamera" in the current world, or nullptr.
    static Camera* main();

    void OnEnable() override { EnabledList<Camera>::Add(this); }
    void OnDisable() override { EnabledList<Camera>::Remove(this); }

  private:
    friend class EnabledList<Camera>;
    ListSlot listSlot_;
};

}  // namespace engine
