// Named resources: names that could leave the resource folder are refused.
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/text_resource.h"

namespace {

// LoadText gets six names that must each yield no text and an error giving the reason, then a good
// one, which shows that the refusals do not come from a missing folder.
TEST(TextResource, NamesStayInsideTheResourceFolder) {
    const std::filesystem::path saved = engine::resources::Root();
    engine::resources::SetRoot(RACING_DATA_DIR);
    const std::string names[] = {"", ".", "..", "../data/names", "tracks/0_coast", std::string("na\0mes", 6)};
    for (const std::string& name : names) {
        const engine::resources::TextResult r = engine::resources::LoadText(name);
        EXPECT_FALSE(r.text) << name;
        EXPECT_NE(r.error.find("is not a resource name"), std::string::npos) << r.error;
    }
    EXPECT_TRUE(engine::resources::LoadText("names").text);
    // The root outlives this test, so it is put back.
    engine::resources::SetRoot(saved);
}

}  // namespace
