#pragma once
// Makes the links of a rich label clickable: a click on a link opens its address (http, https and mailto
// only; see engine::Application::OpenURL); a click between links opens nothing.
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rich_label.h"

namespace Racing::Utils {

class ObjectHyperlinks : public engine::ComponentOf<ObjectHyperlinks>,
                         public engine::ui::PointerClickHandler {
  public:
    engine::Ref<engine::Camera> cam;               // the main camera, taken on creation
    engine::Ref<engine::ui::RichLabel> richLabel;  // the label on the same object, taken on creation

    void Awake() override;
    void OnPointerClick() override;
};

}  // namespace Racing::Utils
