#pragma once
// A race starts only with the files it needs: its track's level, the race music that times it and the
// race's sounds. Where some of the game's data comes after the start (engine/resources/late_files.h: a
// browser's page fetches them once its first menu is up), a start asked for while any of them is on its way
// waits: a plate over the screen it was asked from shows how far they have come, and the race starts as
// soon as they are all here. Leaving that screen meanwhile (Back, the garage) drops the start.
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/controls.h"
#include "racing/ui/game_ui.h"

namespace content {

class RaceStartWait : public engine::ComponentOf<RaceStartWait> {
  public:
    static inline engine::Ref<RaceStartWait> instance;  // set on creation

    engine::Ref<Racing::UI::GameUI> ui;
    engine::Ref<engine::GameObject> plate;  // shown while a start waits
    engine::Ref<engine::ui::Label> text;    // "Loading the race: 45 %"
    engine::Ref<engine::ui::Image> bar;     // filled from the left as the files come
    // The files a race on track `track` needs; none set: every race starts at once.
    std::function<std::vector<std::filesystem::path>(int track)> filesOf;

    void Awake() override;
    void Update() override;
    void RemapReferences(engine::CloneMap& map) override;

    // What the start buttons do: the race starts now when its files are here, else once they are.
    void Ask();
    // How far the files of the waiting start have come (0..1); none while no start waits.
    std::optional<float> Waiting() const;

  private:
    float Share() const;
    void Show(bool shown);

    engine::Ref<engine::GameObject> from_;  // the screen the waiting start was asked from
};

}  // namespace content
