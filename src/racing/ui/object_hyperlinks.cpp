/*
 * Finds the link under the pointer when the label is clicked and opens that link's id as the
 * address.
 */
#include "racing/ui/object_hyperlinks.h"

#include "engine/app/application.h"
#include "engine/input/input.h"

namespace Racing::Utils {

void ObjectHyperlinks::Awake() {
    cam = engine::Camera::main();
    richLabel = gameObject().GetComponent<engine::ui::RichLabel>();
}

void ObjectHyperlinks::OnPointerClick() {
    const engine::ui::RichLabel* label = richLabel.get();
    if (!label) return;
    const int link = label->FindIntersectingLink(engine::Input::mousePosition(), cam.get());
    // A negative index means no link was hit; the upper bound keeps the lookup inside the list.
    if (link < 0 || static_cast<size_t>(link) >= label->links().size()) return;
    engine::Application::OpenURL(label->links()[static_cast<size_t>(link)].id);
}

}  // namespace Racing::Utils
