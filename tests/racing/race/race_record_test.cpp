// A race record's two forms, the file and the short code: what they keep, and what they refuse.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "racing/race/race_record.h"

namespace {
using Racing::RaceRecord;

// Builds the record the tests below start from: they write it with ToText or ToCode, read it back
// with ParseRecord or ParseRecordCode, and compare, or spoil a copy first and expect a refusal.
// The values are picked to strain both forms: the largest 64-bit seed, fractions that need most of
// a float's digits, a negative timer, and enough taps to test the code's length.
RaceRecord Sample() {
    RaceRecord r;
    r.track = 2;
    r.car = 1;
    r.seed = 18446744073709551615ull;
    r.fps = 60;
    r.clip = "race_2";
    r.clipLength = 128.004f;
    r.autoplay = true;
    // A long race with a tap every half second or so, gaps of all sizes among them.
    long step = 0;
    for (int i = 0; i < 250; ++i) {
        // The gap is at least 1, so the steps rise strictly, as the reader demands. It runs from 1
        // to 90, except for one of 5080 at i = 7. The first steps are 1, 39, 114, 136 and 195.
        step += 1 + (i * 37) % 90 + (i == 7 ? 5000 : 0);
        r.taps.push_back({step, i % 3 == 0});
    }
    r.result = "win";
    r.raceTime = 128.004f;
    r.line = R"({"result":"win"})";
    r.date = "2026-12-31";
    r.carriedBonusTime = 1.2345678f;
    r.carriedObstacleTime = -0.0812345f;
    // Three samples, 13.5 further along each time. The rotation is normalized because the round
    // trip is judged by a dot product, which is near 1 only for unit quaternions.
    for (int i = 0; i < 3; ++i)
        r.path.push_back({0.1f * static_cast<float>(i),
                          13.5f * static_cast<float>(i),
                          {1.25f, -2.5f, 400.125f * static_cast<float>(i)},
                          glm::normalize(engine::Quat(0.9f, 0.1f * static_cast<float>(i), 0.3f, 0))});
    return r;
}

// Compares just what both forms keep. The result, line, date and path are left out because the
// short code is checked with this too, and it brings back no path; the file's test compares those
// itself.
void ExpectSameRun(const RaceRecord& a, const RaceRecord& b) {
    EXPECT_EQ(a.track, b.track);
    EXPECT_EQ(a.car, b.car);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_FLOAT_EQ(a.fps, b.fps);
    EXPECT_EQ(a.clip, b.clip);
    // The clip length may lose what lies below a millisecond, while the timers below must come
    // back bit for bit.
    EXPECT_NEAR(a.clipLength, b.clipLength, 0.001f);
    EXPECT_EQ(a.autoplay, b.autoplay);
    EXPECT_EQ(a.taps, b.taps);
    // The spawner's timers exactly: a race that starts from them must go the same.
    EXPECT_EQ(a.carriedBonusTime, b.carriedBonusTime);
    EXPECT_EQ(a.carriedObstacleTime, b.carriedObstacleTime);
}

TEST(RaceRecord, TheFileAndTheCodeKeepTheRunAndTheCodeStaysShort) {
    const RaceRecord r = Sample();
    std::string error;
    // The 2 is the track the record is expected to be for. It must match the record's own track,
    // or the text is refused.
    const auto file = Racing::ParseRecord(r.ToText(), 2, &error);
    ASSERT_TRUE(file) << error;
    ExpectSameRun(*file, r);
    EXPECT_EQ(file->line, r.line);
    EXPECT_EQ(file->result, "win");
    EXPECT_EQ(file->date, r.date);
    // The text is the JSON object on its first line, then the path samples on the lines after it.
    nlohmann::json object = nlohmann::json::parse(r.ToText().substr(0, r.ToText().find('\n')));
    // This field has to go along with the samples: an object that still has it but is followed by
    // no path is refused, as the case of the file cut after its record's line shows.
    object.erase("path_samples");  // the object alone, with no path
    EXPECT_TRUE(Racing::ParseRecord(object.dump(2), 2, &error))
        << "a record's object spread over lines (written by hand) is read too: " << error;
    // An assertion, not an expectation, because the loop below indexes both paths by the same i.
    ASSERT_EQ(file->path.size(), r.path.size());
    for (size_t i = 0; i < r.path.size(); ++i) {
        EXPECT_NEAR(glm::distance(file->path[i].position, r.path[i].position), 0, 0.002f) << i;
        EXPECT_NEAR(file->path[i].distance, r.path[i].distance, 0.001f) << i;
        // The absolute value is needed because q and -q are the same rotation, so a flipped sign
        // is no loss.
        EXPECT_GT(std::fabs(glm::dot(file->path[i].rotation, r.path[i].rotation)), 0.9999f) << i;
    }

    const std::string code = r.ToCode();
    // With 250 taps this leaves about four characters a tap, the other fields included.
    EXPECT_LT(code.size(), 1024u) << code;
    EXPECT_EQ(code.find_first_of(" \n\"'\\"), std::string::npos) << "pastes as one word: " << code;
    // The added newline stands for what a copy and paste may bring along; the reader must accept
    // it.
    const auto back = Racing::ParseRecordCode(code + "\n", &error);
    ASSERT_TRUE(back) << error;
    ExpectSameRun(*back, r);
    EXPECT_TRUE(back->path.empty()) << "the code is the run's inputs alone";
}

// Each refusal must also say why: a case passes only if the error holds its reason, so text
// refused on other grounds than the expected one fails the test.
TEST(RaceRecord, RefusesOtherVersionsOtherTracksAndDamage) {
    const RaceRecord good = Sample();
    const std::string text = good.ToText();
    RaceRecord v2 = good;
    // Only the number differs. Both writers put it out as they would a good record, so the readers
    // have to notice the version itself.
    v2.version = 2;
    RaceRecord backwards = good;
    // Steps 136 and 195 change places, so the list goes 114, 195, 136.
    std::swap(backwards.taps[3], backwards.taps[4]);
    RaceRecord pathBack = good;
    std::swap(pathBack.path[0], pathBack.path[1]);
    std::string shuffledSide = text;
    // Replaces the first quoted R, three characters with its quotes, so the text stays valid JSON
    // and only the side is unknown.
    shuffledSide.replace(shuffledSide.find("\"R\""), 3, "\"X\"");
    const std::string object = text.substr(0, text.find('\n') + 1);  // the record without its path
    // A number no field can hold: the reader must refuse it, not convert it.
    auto with = [&](const char* field, const nlohmann::json& value) {
        // Parsed afresh in each call, so one case's bad value does not stay for the next. "step"
        // stands for the second tap's step; other names are fields of the object itself.
        nlohmann::json j = nlohmann::json::parse(object);
        if (std::string(field) == "step")
            j["taps"][1][0] = value;
        else
            j[field] = value;
        return j.dump();
    };
    // The track is the one asked for, and the reason is a piece of the expected error. The big
    // numbers are valid JSON and fit a double, but not the field: 1e39, for one, is past a float's
    // limit of about 3.4e38.
    struct Case {
        const char* what;
        std::string text;
        int track;
        const char* reason;
    } cases[] = {
        {"another version", v2.ToText(), 2, "version 2"},
        {"another track", text, 0, "of track 2 kept as track 0"},
        {"cut short", object.substr(0, object.size() / 2), 2, "damaged"},
        {"empty", "", 2, "damaged"},
        {"not an object", "[1,2,3]", 2, "damaged"},
        {"a field missing", R"({"version":1,"track":2})", 2, "damaged"},
        {"taps out of order", backwards.ToText(), 2, "step order"},
        {"a tap on no side", shuffledSide, 2, "damaged"},
        {"a step beyond any integer", with("step", 5.4e100), 2, "damaged"},
        {"a step that is not whole", with("step", 2.5), 2, "damaged"},
        {"a track beyond any integer", with("track", 1e100), 2, "damaged"},
        {"a negative seed", with("seed", -1), 2, "damaged"},
        {"a frame rate beyond any float", with("fps", 1e300), 2, "damaged"},
        {"a race time beyond any float", with("race_time", -1e39), 2, "damaged"},
        {"a path that goes back", pathBack.ToText(), 2, "path goes back"},
        {"a path sample cut short", object + "0 0 0\n", 2, "damaged"},
        {"a path sample too long", object + "0 0 0 0 0 0 0 0 1 5\n", 2, "damaged"},
        {"a path sample with no rotation", object + "0 0 0 0 0 0 0 0 0\n", 2, "damaged"},
        {"a path of words", object + "a b c d e f g h i\n", 2, "damaged"},
        // Cut inside the last number, the path still reads as whole samples; cut after the record's line, as
        // no path at all.
        {"a file cut inside its path's last number", text.substr(0, text.size() - 2), 2, "damaged"},
        {"a file cut after its record's line", object, 2, "damaged"},
        {"a timer beyond any float", with("carried_timers", {1e39, 0}), 2, "damaged"},
    };
    for (const Case& c : cases) {
        // New for each case, so an earlier message cannot satisfy a later check.
        std::string error;
        EXPECT_FALSE(Racing::ParseRecord(c.text, c.track, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }

    const std::string code = good.ToCode();
    std::string oneChanged = code;
    // Picks 'b' if the character is already 'a', so the code really does change whatever stands
    // there.
    oneChanged[code.size() / 2] = oneChanged[code.size() / 2] == 'a' ? 'b' : 'a';
    // A damaged code must fail its check, while an intact code of version 2 must be refused for
    // its version, not as damage.
    struct CodeCase {
        const char* what;
        std::string code;
        const char* reason;
    } codes[] = {
        {"one character changed", oneChanged, "check"},
        {"cut short", code.substr(0, code.size() - 12), "check"},
        {"another version", v2.ToCode(), "version 2"},
        {"not a code", "hello", "not a race code"},
    };
    for (const CodeCase& c : codes) {
        std::string error;
        EXPECT_FALSE(Racing::ParseRecordCode(c.code, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
