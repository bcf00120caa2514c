// Colour cycling: the palette file, material matching, the shared cycle and a prop's own cycle.
#include <gtest/gtest.h>

#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "racing/effects/race_color_changer.h"
#include "racing/effects/race_color_changer_controller.h"
#include "support/world_fixture.h"

namespace {
using engine::Rgba;
using namespace Racing::Utils;

// Checks colour cycling from the palette data up to the props on screen. A palette names the
// materials that take part, Match picks them by name and parameter, and a controller blends all
// registered objects to one shared colour step after step, while a changer does the same for a
// single prop. Registered objects tell the controller of their destruction through their state
// listener, so several tests destroy one side while the other lives on. Timing is counted in
// frames of kDt, so step lengths and frame counts must be changed together.
constexpr float kDt = 1.0f / 60.0f;
// The authored grey is in none of the palettes, so a material still showing it was never blended.
const Rgba kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kAuthored{0.5f, 0.5f, 0.5f, 1};

// Builds the data directly, without the parser, so a test can also have a step time of 0, which
// the parser refuses. Only "Kerb" and "Glow" take part; "Asphalt" in the tests below stands for a
// material that does not.
RaceColorChangerDataPtr Palette(std::vector<Rgba> colors, float changeTime = 1) {
    auto d = std::make_shared<RaceColorChangerData>();
    d->changeTime = changeTime;
    d->colors = std::move(colors);
    d->materials = {{"Kerb", "_Color"}, {"Glow", "_EmissionColor"}};
    return d;
}

// Within `tolerance` of a palette colour (the next step may already have run one frame of its blend).
bool InPalette(Rgba c, const RaceColorChangerData& d, float tolerance = 1e-5f) {
    // Alpha is not compared.
    for (Rgba p : d.colors)
        if (std::abs(c.r - p.r) < tolerance && std::abs(c.g - p.g) < tolerance &&
            std::abs(c.b - p.b) < tolerance)
            return true;
    return false;
}

TEST(ColorChangerData, MatchesTheAuthoredNameWithOrWithoutTheInstanceSuffixAndNeedsTheParameter) {
    const RaceColorChangerDataPtr d = Palette({kRed, kBlue});
    struct Case {
        const char* name;
        bool withEmission;
        const char* expected;  // the matched entry's material name, or nullptr
    } cases[] = {
        {"Kerb", false, "Kerb"},
        {"Kerb (Instance)", false, "Kerb"},
        {"Kerb (Instance) (Instance)", false, "Kerb"},
        {"kerb", false, nullptr},  // letter case counts
        {"Kerbstone", false, nullptr},
        {"Glow (Instance)", false, nullptr},  // no "_EmissionColor" parameter
        {"Glow (Instance)", true, "Glow"},
    };
    for (const Case& c : cases) {
        engine::Material m(c.name, kAuthored);
        // Setting the colour is what gives the material the parameter. Without it a "Glow"
        // material matches by name but has nothing to blend.
        if (c.withEmission) m.SetColor(engine::Material::kEmissionColor, kAuthored);
        const MaterialParamInfo* got = d->Match(m);
        if (!c.expected) {
            EXPECT_EQ(got, nullptr) << c.name;
        } else {
            ASSERT_NE(got, nullptr) << c.name;
            EXPECT_EQ(got->materialName, c.expected);
        }
    }
}

TEST(ColorChangerData, RefusesAnEmptyPaletteAStepOfZeroOrLessAndBrokenEntriesNamingTheField) {
    struct Case {
        const char* json;
        const char* fault;  // nullptr: accepted
    } cases[] = {
        {R"({"changeTime": 2, "colors": [[1,0,0],[0,0,1,0.5]], "materials": [{"materialName": "Kerb", "paramName": "_Color"}]})",
         nullptr},
        {R"({"colors": [[1,0,0]]})", nullptr},  // one colour: loads, never cycles
        {R"({"changeTime": 2, "colors": []})", "colors is empty"},
        {R"({"changeTime": 0, "colors": [[1,0,0],[0,1,0]]})", "changeTime"},
        {R"({"changeTime": -1, "colors": [[1,0,0],[0,1,0]]})", "changeTime"},
        {R"({"changeTime": "slow", "colors": [[1,0,0]]})", "changeTime is not a number"},
        {R"({"changeTime": 1})", "colors is missing"},
        {R"({"colors": [[1,0,2]]})", "colors at index 0"},
        {R"({"colors": [[1,0]]})", "colors at index 0"},
        {R"({"colors": [[1,0,0]], "materials": [{"materialName": "Kerb"}]})",
         "materials at index 0: paramName"},
        {R"({"colors": [[1,0,0]], "materials": [{"materialName": "", "paramName": "_Color"}]})",
         "materials at index 0: materialName"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"colors": [)", "palette.json"},
    };
    for (const Case& c : cases) {
        const ColorChangerDataResult r = ParseColorChangerData(c.json, "palette.json");
        if (!c.fault) {
            EXPECT_TRUE(r.data) << c.json << ": " << r.error;
            // An accepted text has no error to look into.
            continue;
        }
        EXPECT_FALSE(r.data) << c.json;
        // Errors begin with the name handed to the parser, so a bad palette can be found among
        // several.
        EXPECT_NE(r.error.find("palette.json: "), std::string::npos) << r.error;
        // Only a part of the message is compared. For the text that breaks off, the expected part
        // is just the file name, so the wording of a syntax error is left open.
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << r.error;
    }
}

class ColorCycleTest : public testing_support::WorldTest {
  protected:
    // An object with one renderer whose shared materials are named as given, all in the authored grey.
    engine::GameObject& Prop(std::vector<const char*> materialNames, const char* name = "Prop") {
        engine::GameObject& o = world().CreateObject(name);
        std::vector<engine::MaterialPtr> materials;
        for (const char* m : materialNames)
            materials.push_back(engine::MakeMaterial(m, kAuthored));
        // The renderer starts without a material; the named list is put in place right after.
        auto& r = o.AddComponent<engine::MeshRenderer>(engine::meshes::Share(engine::meshes::Box()), nullptr);
        r.SetSharedMaterials(std::move(materials));
        return o;
    }
    // The index follows the order of the names given to Prop.
    static Rgba Colour(engine::GameObject& o, size_t material = 0) {
        return o.GetComponent<engine::MeshRenderer>()->materials()[material]->color();
    }
    // Each call makes a new controller object, and the data is set while the component is being
    // configured.
    RaceColorChangerController& Controller(RaceColorChangerDataPtr data) {
        return world().CreateObject("Cycle").AddConfigured<RaceColorChangerController>(
            [&](RaceColorChangerController& c) { c.data = std::move(data); });
    }
    // Runs the frames of `seconds`, plus one for the step's end to be reached.
    void Run(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f) + 1, kDt); }
};

TEST_F(ColorCycleTest, APaletteOfOneColourOrNoStepTimeNeverBlends) {
    // One colour, a step time of zero and no data at all: each must leave the cycle idle and must
    // not fail.
    const RaceColorChangerDataPtr datas[] = {Palette({kRed}), Palette({kRed, kBlue}, 0), nullptr};
    for (const RaceColorChangerDataPtr& d : datas) {
        engine::GameObject& road = Prop({"Kerb"});
        RaceColorChangerController& cycle = Controller(d);
        cycle.AddGameObject(road);
        // 2 seconds are 121 frames here, far more than a normal step would need to show a change.
        Run(2);
        EXPECT_FALSE(cycle.IsCycling());
        EXPECT_EQ(Colour(road), kAuthored);
    }
}

TEST_F(ColorCycleTest, RegisteredObjectsEndEveryStepOnTheSamePaletteColourAndStepsFollowOneByOne) {
    // A step ends in its 30th frame; the next one starts in that frame.
    const RaceColorChangerDataPtr d = Palette({kRed, kBlue, kGreen}, 0.49f);
    engine::GameObject& a = Prop({"Kerb", "Asphalt"});
    engine::GameObject& b = Prop({"Kerb (Instance)"});
    engine::GameObject& plain = Prop({"Asphalt"});
    RaceColorChangerController& cycle = Controller(d);
    cycle.AddGameObject(a);
    cycle.AddGameObject(b);
    cycle.AddGameObject(plain);
    EXPECT_EQ(cycle.RegisteredCount(), 2u) << "an object with no taking-part material is not registered";
    // An object that is turned away must not be given a listener either.
    EXPECT_EQ(plain.GetComponent<ObjectStateListener>(), nullptr);
    Frames(1, kDt);  // the controller starts its first step
    for (int step = 1; step <= 4; ++step) {
        EXPECT_EQ(cycle.StepsStarted(), step);
        // A step of 0.49 seconds is 29.4 frames long, so it is the 30th frame that passes its end.
        Frames(30, kDt);  // the step's end, and the next step's start in the same frame
        EXPECT_TRUE(InPalette(Colour(a), *d, 0.01f));
        // Compared exactly: both objects are driven by the same blend, so they may not differ even
        // slightly.
        EXPECT_EQ(Colour(a), Colour(b));
    }
    EXPECT_EQ(Colour(a, 1), kAuthored) << "materials that take no part keep their colour";
    EXPECT_EQ(Colour(plain), kAuthored);
}

TEST_F(ColorCycleTest, AnObjectRegisteredDuringAStepJoinsAtTheNextOne) {
    const RaceColorChangerDataPtr d = Palette({kRed, kBlue}, 0.5f);
    engine::GameObject& road = Prop({"Kerb"});
    RaceColorChangerController& cycle = Controller(d);
    cycle.AddGameObject(road);
    // The first frame starts the step and the other nine run it, so the late object arrives about
    // a third of the way through.
    Frames(10, kDt);
    engine::GameObject& late = Prop({"Kerb"}, "Late");
    cycle.AddGameObject(late);
    Frames(10, kDt);
    EXPECT_EQ(Colour(late), kAuthored) << "not part of the running step";
    // The first step ends in frame 10 + 10 + 11 = 31 and the second in frame 61, where the third
    // one starts.
    Frames(11 + 30, kDt);  // the first step ends, the second runs to its end
    EXPECT_EQ(Colour(late), Colour(road));
    EXPECT_EQ(cycle.StepsStarted(), 3);
}

TEST_F(ColorCycleTest, AnObjectDestroyedDuringAStepLeavesAtOnceAndTheCycleGoesOn) {
    const RaceColorChangerDataPtr d = Palette({kRed, kBlue}, 0.5f);
    engine::GameObject& stays = Prop({"Kerb"});
    engine::GameObject& goes = Prop({"Kerb", "Kerb (Instance)", "Kerb"}, "Goes");  // three matches
    RaceColorChangerController& cycle = Controller(d);
    cycle.AddGameObject(stays);
    cycle.AddGameObject(goes);
    // Entries count matching materials, not objects: one for the first object and three for the
    // second.
    EXPECT_EQ(cycle.EntryCount(), 4u);
    // One destroy callback is joined per entry, so the object's destruction calls the controller
    // three times.
    EXPECT_EQ(goes.GetComponent<ObjectStateListener>()->OnDestroied.size(), 3u);
    Frames(10, kDt);
    // Copied first, because the reference must not be used once the object is destroyed.
    const engine::SlotId gone = goes.id();
    world().Destroy(&goes);
    Frames(1, kDt);  // three removals, the later two finding nothing
    EXPECT_FALSE(cycle.IsRegistered(gone));
    EXPECT_EQ(cycle.EntryCount(), 1u);
    Frames(60, kDt);
    // With 30 frames to a step, steps start in frames 1, 31 and 61, and 71 frames have run by now.
    EXPECT_GE(cycle.StepsStarted(), 3) << "the remaining object keeps cycling";
    EXPECT_TRUE(cycle.IsCycling());
}

TEST_F(ColorCycleTest, AControllerWithNothingAtItsStartWaitsForTheFirstRegistrationAndOneLeftEmptyStops) {
    const RaceColorChangerDataPtr d = Palette({kRed, kBlue}, 0.5f);
    RaceColorChangerController& cycle = Controller(d);
    Frames(5, kDt);
    EXPECT_FALSE(cycle.IsCycling());
    engine::GameObject& road = Prop({"Kerb"});
    cycle.AddGameObject(road);
    // No frame has run since the registration, so it is AddGameObject that starts the waiting
    // cycle.
    EXPECT_TRUE(cycle.IsCycling());
    world().Destroy(&road);
    // 40 frames go beyond the 30 of the running step, so the controller reaches the next step and
    // finds nothing registered.
    Frames(40, kDt);
    EXPECT_FALSE(cycle.IsCycling()) << "a step over an empty registry ends the cycle";
    engine::GameObject& later = Prop({"Kerb"});
    // Unlike the first registration, this one does not start the cycle again: once it has ended on
    // an empty registry, it stays ended.
    cycle.AddGameObject(later);
    Frames(40, kDt);
    EXPECT_EQ(Colour(later), kAuthored);
}

TEST_F(ColorCycleTest, ObjectsThatOutliveTheControllerAreDestroyedLaterWithoutCallingIt) {
    engine::GameObject& road = Prop({"Kerb"});
    RaceColorChangerController& cycle = Controller(Palette({kRed, kBlue}, 0.5f));
    cycle.AddGameObject(road);
    // Registered twice on purpose, so that every joined callback has to be taken back and not just
    // one.
    cycle.AddGameObject(road);
    Frames(5, kDt);
    world().Destroy(&cycle.gameObject());
    Frames(1, kDt);
    // A destroyed controller must leave the listeners of its objects, or they would keep callbacks
    // pointing at it.
    EXPECT_EQ(road.GetComponent<ObjectStateListener>()->OnDestroied.size(), 0u);
    // Any callback still joined would now run on the destroyed controller.
    world().Destroy(&road);
    Frames(1, kDt);
}

TEST_F(ColorCycleTest, APropsOwnCycleMapsEachEntryOnceAndDrawsItsOwnColours) {
    const RaceColorChangerDataPtr d = Palette({kRed, kBlue, kGreen, {1, 1, 0, 1}, {0, 1, 1, 1}}, 0.24f);
    std::vector<RaceColorChanger*> changers;
    for (int i = 0; i < 6; ++i) {
        engine::GameObject& o = Prop({"Kerb", "Kerb (Instance)", "Asphalt"});
        changers.push_back(&o.AddConfigured<RaceColorChanger>([&](RaceColorChanger& c) { c.data = d; }));
    }
    ASSERT_EQ(changers[0]->matByParam.size(), 1u) << "two materials match one entry: the first wins";
    // The entry holds the very material in the renderer's first slot, so blending it changes what
    // is drawn.
    EXPECT_EQ(changers[0]->matByParam[0].second,
              changers[0]->gameObject().GetComponent<engine::MeshRenderer>()->materials()[0]);
    // Two props may draw the same colour by chance, so one difference among six props over four
    // steps is enough.
    bool differ = false;
    // The steps start in the first frame, which already blends; each ends in its 15th frame.
    for (int step = 0; step < 4; ++step) {
        // A step of 0.24 seconds is 14.4 frames long, so its end falls in the 15th.
        Frames(15, kDt);
        for (RaceColorChanger* c : changers) {
            EXPECT_TRUE(InPalette(Colour(c->gameObject()), *d, 0.01f));
            differ = differ || !(Colour(c->gameObject()) == Colour(changers[0]->gameObject()));
        }
    }
    EXPECT_TRUE(differ) << "each prop draws its own colours";
    EXPECT_EQ(Colour(changers[0]->gameObject(), 1), kAuthored) << "the second match is left alone";

    // An object without a renderer has nothing to colour, so its changer must stay idle.
    engine::GameObject& bare = world().CreateObject("Bare");
    auto& idle = bare.AddConfigured<RaceColorChanger>([&](RaceColorChanger& c) { c.data = d; });
    Frames(2, kDt);
    EXPECT_FALSE(idle.IsCycling());
}

}  // namespace
