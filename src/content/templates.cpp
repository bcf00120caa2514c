#include "content/templates.h"

#include "content/visuals/visuals.h"
#include "racing/car/car_view.h"
#include "racing/track/level_info.h"

namespace content {

engine::GameObject& MakeLevelTemplate(engine::World& world, const TrackEntry& track) {
    engine::GameObject& root = world.CreateTemplate("Level_" + track.id);
    auto& info = root.AddComponent<Racing::LevelInfo>();
    info.SetLaneData(track.data);
    auto marker = [&](const char* name) {
        engine::GameObject& o = world.CreateTemplate(name);
        o.transform().SetParent(&root.transform(), false);
        return o.ref();
    };
    info.lanesLeft = marker("LanesLeft");
    info.lanesCenter = marker("LanesCenter");
    info.lanesRight = marker("LanesRight");
    for (const Racing::RoadPartData& part : track.data->roadParts) {
        engine::GameObject& o = world.CreateTemplate("RoadPart_" + part.name);
        o.transform().SetParent(&root.transform(), false);
        info.mainRoad.push_back(o.ref());
    }
    visuals::DecorateLevelTemplate(root, *track.data, track.look);
    return root;
}

std::vector<engine::Ref<engine::GameObject>> MakeCarTemplates(engine::World& world) {
    std::vector<engine::Ref<engine::GameObject>> cars;
    for (const char* name : {"Car_Roadster", "Car_Coupe", "Car_Buggy"}) {
        engine::GameObject& car = world.CreateTemplate(name);
        auto& view = car.AddComponent<Racing::CarView>();
        engine::GameObject& body = world.CreateTemplate("Body");
        body.transform().SetParent(&car.transform(), false);
        view.body = body.ref();
        cars.push_back(car.ref());
    }
    return cars;
}

}  // namespace content
