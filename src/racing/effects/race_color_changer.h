#pragma once
// A colour cycle of one object's own: the materials of the renderer on this component's object (not its
// children) that take part blend, step after step, to colours this changer draws for itself. Designers put
// it on props; nothing in the program calls it.
#include <utility>
#include <vector>

#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "racing/effects/race_color_changer_data.h"

namespace Racing::Utils {

class RaceColorChanger : public engine::ComponentOf<RaceColorChanger> {
  public:
    RaceColorChanger() = default;
    RaceColorChanger(const RaceColorChanger& other) : data(other.data) {}

    // Designer setting.
    RaceColorChangerDataPtr data;

    // Found on creation: each data entry mapped to the first of this object's material copies that matched
    // it.
    std::vector<std::pair<const MaterialParamInfo*, engine::MaterialPtr>> matByParam;
    bool hasParameters = false;

    bool IsCycling() const { return static_cast<bool>(step_); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override { StopChanging(); }

  private:
    void ChangeColor();
    void StopChanging();
    void Blend(float t);

    std::vector<engine::Rgba> from_;
    engine::Rgba stepColor_;
    engine::TweenId step_;
};

}  // namespace Racing::Utils
