#include "racing/camera/race_views.h"

#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "racing/camera/camera_controller.h"
#include "racing/camera/camera_controller_checkpointed.h"
#include "racing/camera/camera_controller_parented.h"
#include "racing/camera/camera_controller_targeted.h"
#include "racing/car/car_view.h"
#include "racing/race/game.h"
#include "racing/ui/game_ui.h"

namespace Racing::Camera {

namespace {

constexpr std::pair<std::string_view, RaceView> kViews[] = {{"follow", RaceView::Follow},
                                                            {"chase", RaceView::Chase},
                                                            {"lane", RaceView::Lane},
                                                            {"bonnet", RaceView::Bonnet},
                                                            {"pivot", RaceView::Pivot}};

// Hands the race's car to whichever rig shares its object, once per race. The rig fixed to the car goes
// with the car when the race stops (the car's subtree is doomed at once), so it is a mount cloned for each
// race from `mountTemplate`, and the camera's own object copies the mount's pose after every frame's steps.
class RaceViewDriver : public engine::ComponentOf<RaceViewDriver> {
  public:
    engine::Ref<engine::GameObject> mountTemplate;

    void Awake() override {
        Racing::UI::GameUI::OnGoMainMenu.Join<&RaceViewDriver::Release>(this);
        Racing::UI::GameUI::OnStartGame.Join<&RaceViewDriver::Release>(this);
    }
    void OnDestroy() override {
        Racing::UI::GameUI::OnGoMainMenu.Leave<&RaceViewDriver::Release>(this);
        Racing::UI::GameUI::OnStartGame.Leave<&RaceViewDriver::Release>(this);
    }
    void Start() override { game_ = gameObject().world().FindObjectOfType<Racing::Game>(); }

    void Update() override {
        const Racing::Game* game = game_.get();
        if (!game) return;
        Racing::CarView* carView = game->isStarted ? game->carView.get() : nullptr;
        if (!carView || carView->gameObject().IsDoomed()) {
            Release();
            return;
        }
        if (carView != car_.get()) Take(*game, *carView);
        if (CameraControllerCheckpointed* lane = lane_.get())
            lane->UpdateInfo(game->currCheckpointGlobal, game->currLaneIndex);
        if (game->isNitro != nitro_) {
            nitro_ = game->isNitro;
            if (auto* lane = gameObject().GetComponent<CameraControllerCheckpointed>())
                lane->SetSpeedOffset(nitro_);
            if (auto* bonnet = Bonnet()) bonnet->SetSpeedOffset(nitro_);
            if (auto* pivot = gameObject().GetComponent<CameraControllerTargeted>())
                pivot->SetSpeedOffset(nitro_);
        }
    }
    // The race stops in the frame's input or update steps; the car goes at the frame's end, after this.
    void LateUpdate() override {
        const Racing::CarView* car = car_.get();
        if (holding_ && (!car || car->gameObject().IsDoomed())) Release();
        if (const CameraControllerParented* bonnet = Bonnet())
            transform().SetPositionAndRotation(bonnet->transform().position(),
                                               bonnet->transform().rotation());
    }

  private:
    void Take(const Racing::Game& game, Racing::CarView& carView) {
        car_ = carView.SelfRef();
        holding_ = true;
        nitro_ = false;
        // The menus' view places the camera itself while no race runs; the race view starts from the rig.
        if (engine::Camera* camera = engine::Camera::main();
            camera && camera->transform().parent() == &transform()) {
            camera->transform().SetLocalPosition(engine::Vec3(0));
            camera->transform().SetLocalRotation(engine::Identity());
        }
        engine::Transform& t = carView.transform();
        if (auto* chase = gameObject().GetComponent<CameraController>()) chase->SetTarget(t);
        lane_.reset();
        if (auto* lane = gameObject().GetComponent<CameraControllerCheckpointed>()) {
            lane_ = lane->SelfRef();
            lane->Init(t, game.carSpeed, Racing::Game::nitroMultiplier, game.checkpoints);
            // It travels no faster than the car, so it starts where it would ride rather than chase from
            // afar.
            const Racing::Lane* raw = game.checkpoints.empty() ? nullptr : game.checkpoints[1];
            if (raw && !raw->empty())
                transform().SetPosition((*raw)[static_cast<size_t>(Racing::Checkpoint::GetCheckpointByOffset(
                                                   *raw, 0, lane->backOffset))]
                                            .position +
                                        lane->upOffset * engine::kUp);
        }
        if (const engine::GameObject* original = mountTemplate.get()) {
            engine::GameObject& mount = gameObject().world().Instantiate(*original);
            mount_ = mount.ref();
            if (auto* bonnet = Bonnet()) bonnet->SetParent(t);
        }
        if (auto* pivot = gameObject().GetComponent<CameraControllerTargeted>()) pivot->SetTarget(t);
    }
    void Release() {
        if (!holding_) return;
        holding_ = false;
        car_.reset();
        lane_.reset();
        if (auto* chase = gameObject().GetComponent<CameraController>()) chase->target.reset();
        if (auto* lane = gameObject().GetComponent<CameraControllerCheckpointed>()) lane->UnInit();
        if (engine::GameObject* mount = mount_.get()) gameObject().world().Destroy(mount);
        mount_.reset();
        if (auto* pivot = gameObject().GetComponent<CameraControllerTargeted>()) pivot->Untarget();
    }

    CameraControllerParented* Bonnet() const {
        engine::GameObject* mount = mount_.get();
        return mount && !mount->IsDoomed() ? mount->GetComponent<CameraControllerParented>() : nullptr;
    }

    engine::Ref<engine::GameObject> mount_;
    engine::Ref<Racing::Game> game_;
    engine::Ref<Racing::CarView> car_;
    // The lane rig that Take started, told the car's checkpoint every frame: kept rather than looked up
    // among the object's components each time.
    engine::Ref<CameraControllerCheckpointed> lane_;
    bool holding_ = false;
    bool nitro_ = false;
};
}  // namespace

std::optional<RaceView> ParseRaceView(std::string_view name) {
    for (const auto& [n, v] : kViews)
        if (n == name) return v;
    return std::nullopt;
}

std::string RaceViewNames() {
    std::string names;
    for (const auto& [n, v] : kViews)
        names += (names.empty() ? "" : "|") + std::string(n);
    return names;
}

engine::GameObject* AddRaceView(engine::World& world, RaceView view) {
    if (view == RaceView::Follow) return nullptr;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::log::Warning("Camera",
                             "no main camera to put under the chosen race view; keeping the follow camera");
        return nullptr;
    }
    engine::GameObject& rig = world.CreateObject("RaceViewRig");
    rig.transform().SetPositionAndRotation(camera->transform().position(), camera->transform().rotation());
    camera->transform().SetParent(&rig.transform(), false);
    camera->transform().SetLocalPosition(engine::Vec3(0));
    camera->transform().SetLocalRotation(engine::Identity());
    engine::GameObject* mount = nullptr;
    // The designers' values for our world: a car about six units long on lanes seven apart, seen through
    // the race camera's long lens (its field of view is the race follow camera's, fitted to the screen's
    // shape). Each view looks 11 to 12 degrees down and sees the car (the bonnet view its nose) 23 degrees
    // down, about 11 degrees below the middle of the view: in the lower third on a portrait screen, whose
    // view is the tallest, and still on a 21:9 one, whose view is the shortest, with the horizon near the
    // top. They stand far enough behind that the road's width fits across a portrait screen some way ahead.
    // Offsets under the car are in its own, scaled, units (content/car_templates.cpp: kCarScale 1.55).
    switch (view) {
        case RaceView::Chase:
            // Behind and above the car, looking at a point ahead on its line.
            rig.AddConfigured<CameraController>([](CameraController& c) {
                c.offset = {0, 11.9f, -28};
                c.forwardLookOffset = 28;
            });
            break;
        case RaceView::Lane:
            // Over the car's lane four checkpoints behind it, rolling with the road.
            rig.AddConfigured<CameraControllerCheckpointed>([](CameraControllerCheckpointed& c) {
                c.backOffset = -4;
                c.upOffset = 14.9f;
                c.lookOffset = 0;
                c.forwardOffset = 35;
                c.horizontalRotSpeed = 30;
                c.fovOffset = 3;
            });
            break;
        case RaceView::Bonnet:
            // Just behind and over the car's roof, so that the car's top and bonnet fill the bottom of the
            // screen.
            mount = &world.CreateTemplate("BonnetMount");
            mount->AddConfigured<CameraControllerParented>([](CameraControllerParented& c) {
                c.offset = {0, 3.9f, -5.6f};
                c.speedOffset = {0, 3.6f, -6.8f};
                c.angle = {11, 0, 0};
            });
            break;
        case RaceView::Pivot: {
            // Flies in, then chases a pivot fixed behind and above the car, looking the car's way.
            engine::GameObject& pivot = world.CreateObject("RaceViewPivot");
            pivot.transform().SetParent(&rig.transform(), false);
            rig.AddConfigured<CameraControllerTargeted>([&](CameraControllerTargeted& c) {
                c.target = pivot.ref();
                c.offset = {0, 7.68f, -18.06f};
                c.speedOffset = {0, 6.7f, -22.6f};
                c.angle = {12, 0, 0};
                c.moveSpeed = 400;
                c.rotSpeed = 12;
            });
            break;
        }
        case RaceView::Follow:
            break;
    }
    rig.AddConfigured<RaceViewDriver>([&](RaceViewDriver& d) {
        if (mount) d.mountTemplate = mount->ref();
    });
    return &rig;
}

}  // namespace Racing::Camera
