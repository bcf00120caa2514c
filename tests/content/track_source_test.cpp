// A track source is read once at the start: the look and the decorations come from the same document, and
// what each finds must be what reading the file for it alone would find.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/track_look.h"
#include "racing/track/decor_source.h"
#include "support/audio_files.h"

namespace {

TEST(TrackSource, TheSharedDocumentGivesTheLookAndTheDecorationsOfTheFileAlone) {
    const struct {
        const char* what;
        std::string text;
        bool kept;  // the document is kept for the decorations
    } cases[] = {
        {"look and decorations",
         R"({"name": "coast", "look": {"sky": [0.1, 0.2, 0.3]}, "decorations": {"templates":
            [{"name": "Palm", "parts": [{"shape": "box", "size": [1, 2, 1]}]}],
            "rules": [{"name": "palms", "template": "Palm"}]}})",
         true},
        {"a damaged rule", R"({"name": "hills", "decorations": {"templates": [], "rules": [{"name": 3}]}})",
         true},
        {"not an object", "[1, 2]", true},
        {"not JSON", "{\"name\": ", false},
        {"nested too deep", "{\"a\": [[[[[[[[[1]]]]]]]]]}", false},
    };
    testing_support::TempFolder folder;
    for (const auto& c : cases) {
        const std::string path = (folder / "track.json").string();
        std::ofstream(path) << c.text;
        const content::TrackSource read = content::ReadTrackSource(path);
        ASSERT_EQ(read.document != nullptr, c.kept) << c.what;
        const content::TrackLook alone = content::ReadTrackLook(path);
        EXPECT_EQ(read.look.displayName, alone.displayName) << c.what;
        EXPECT_EQ(read.look.sky.b, alone.sky.b) << c.what;
        if (!read.document) continue;
        const Racing::DecorSourceResult shared = Racing::ReadDecorSource(*read.document, path);
        const Racing::DecorSourceResult own = Racing::LoadDecorSource(path);
        ASSERT_EQ(shared.source.has_value(), own.source.has_value()) << c.what;
        EXPECT_EQ(shared.error, own.error) << c.what;
        if (own.source) {
            EXPECT_EQ(shared.source->rules.size(), own.source->rules.size()) << c.what;
        }
    }
}

}  // namespace
