#pragma once
// The user interface's events and the heads-up display that the race reports to.
#include "engine/core/event.h"
#include "engine/scene/world.h"

namespace Racing::UI {

class GameUI : public engine::ComponentOf<GameUI> {
  public:
    static inline engine::Event<> OnStartGame{"GameUI.OnStartGame"};
    static inline engine::Event<> OnGoMainMenu{"GameUI.OnGoMainMenu"};
    static inline engine::Event<> OnNitro{"GameUI.OnNitro"};
    static inline engine::Ref<GameUI> instance;

    void Awake() override { instance = SelfRef(); }

    // Heads-up display. The values are kept so that the display (and tests) can read what was shown last.
    void UpdateGameInfo(int lifes, int scores) {
        shownLifes = lifes;
        shownScores = scores;
    }
    void SetGameTime(float timer) { shownTime = timer; }
    void UpdateNitro(int count) { shownNitro = count; }
    void ShowBroken() { ++brokenShown; }
    void ShowWin(float time) {
        resultShown = 1;
        resultTime = time;
    }
    void ShowLose(float time) {
        resultShown = -1;
        resultTime = time;
    }

    int shownLifes = 0, shownScores = 0, shownNitro = 0, brokenShown = 0;
    float shownTime = 0;
    int resultShown = 0;  // 1 win, -1 loss, 0 none yet
    float resultTime = 0;
};

}  // namespace Racing::UI
