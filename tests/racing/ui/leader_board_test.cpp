// The result panels' leaderboard: where the player's row lands on a win and a loss, the other drivers'
// times around it (and the 10 to 15 s stand-ins for times at or below zero), boards with too few rows, the
// best result kept only when beaten, and names that repeat within one second of the game clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources/text_resource.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/leader_board_ui.h"
#include "racing/ui/stored_progress.h"
#include "support/world_fixture.h"

namespace {
using engine::GameObject;
using Racing::UI::GameUI;
using Racing::UI::LeaderBoardUI;
namespace ui = engine::ui;
constexpr engine::Rgba kWhite{1, 1, 1, 1};
constexpr engine::Rgba kGreen{0, 1, 0, 1};
constexpr const char* kBest = Racing::UI::StoredProgress::kBestResult;

// One row as shown: "3. Name Last: 01:05" or "2. YOU: 00:47".
struct Row {
    int rank = 0;
    std::string text;
    std::string name;  // "YOU" on the player's row
    float seconds = 0;
    engine::Rgba color;
};

Row ParseRow(const ui::Label& label) {
    Row row;
    row.color = label.color;
    row.text = label.text;
    const std::string& t = label.text;
    const size_t dot = t.find(". ");
    const size_t colon = t.rfind(": ");
    EXPECT_TRUE(dot != std::string::npos && colon != std::string::npos && colon > dot) << t;
    if (dot == std::string::npos || colon == std::string::npos || colon < dot) return row;
    row.rank = std::stoi(t.substr(0, dot));
    row.name = t.substr(dot + 2, colon - dot - 2);
    int minutes = 0, seconds = 0;
    EXPECT_EQ(std::sscanf(t.c_str() + colon + 2, "%d:%d", &minutes, &seconds), 2) << t;
    row.seconds = static_cast<float>(minutes * 60 + seconds);
    return row;
}

bool IsStandIn(float shown) {
    return shown >= 10 && shown <= 15;
}

class LeaderBoard : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        savedRoot_ = engine::resources::Root();
        engine::resources::SetRoot(RACING_DATA_DIR);
    }
    void TearDown() override {
        engine::resources::SetRoot(savedRoot_);
        WorldTest::TearDown();
    }
    // A board of `rows` rows below `root` (a new scene object when none is given).
    LeaderBoardUI& Board(int rows, GameObject* root = nullptr) {
        GameObject& box = root ? *root : world().CreateObject("Board");
        auto& board = box.AddComponent<LeaderBoardUI>();
        board.bestResTest = &Child<ui::RichLabel>(box, "Best", root != nullptr);
        for (int i = 0; i < rows; ++i)
            board.texts.push_back(&Child<ui::Label>(box, "Row" + std::to_string(i), root != nullptr));
        return board;
    }
    template <class T>
    T& Child(GameObject& parent, const std::string& name, bool inTemplate) {
        GameObject& o = inTemplate ? world().CreateTemplate(name) : world().CreateObject(name);
        o.transform().SetParent(&parent.transform(), false);
        return o.AddComponent<T>();
    }
    static std::vector<Row> Rows(const LeaderBoardUI& board) {
        std::vector<Row> rows;
        for (const auto& label : board.texts)
            rows.push_back(ParseRow(*label));
        return rows;
    }
    // The player's row index, or none. Checks what holds on every board: ranks count from 1, one green YOU
    // row with the player's time, the other rows white with a first and a last name and their times
    // largest first.
    static std::optional<int> PlayerRow(const std::vector<Row>& rows, float result) {
        std::optional<int> at;
        std::optional<float> above;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const Row& row = rows[static_cast<size_t>(r)];
            EXPECT_EQ(row.rank, r + 1);
            if (row.name == "YOU") {
                EXPECT_FALSE(at) << "one row says YOU";
                at = r;
                EXPECT_EQ(row.color, kGreen);
                EXPECT_EQ(row.text, std::to_string(r + 1) + ". YOU: " + GameUI::TimeToStringMMSS(result));
                continue;
            }
            EXPECT_EQ(row.color, kWhite) << "row " << r;
            EXPECT_EQ(std::count(row.name.begin(), row.name.end(), ' '), 1)
                << "first and last name: " << row.name;
            if (above) {
                EXPECT_LE(row.seconds, *above) << "largest first, row " << r;
            }
            above = row.seconds;
        }
        return at;
    }

    std::filesystem::path savedRoot_;
};

TEST_F(LeaderBoard, WinPutsThePlayerFirstAndTheOthersBelow) {
    LeaderBoardUI& board = Board(5);
    for (float result : {5.0f, 14.2f, 47.5f, 95.0f, 210.0f}) {
        for (int round = 0; round < 20; ++round) {
            board.Refresh(result, true);
            const std::vector<Row> rows = Rows(board);
            ASSERT_EQ(PlayerRow(rows, result), 0) << result;
            for (size_t r = 1; r < rows.size(); ++r) {
                const float shown = rows[r].seconds;
                EXPECT_TRUE(shown <= result - 3 + 0.5f || IsStandIn(shown))
                    << result << " s won, row " << r << " shows " << shown;
            }
        }
    }
}

TEST_F(LeaderBoard, ShortWinTakesStandInTimes) {
    LeaderBoardUI& board = Board(5);
    int standIns = 0;
    for (int round = 0; round < 20; ++round) {
        board.Refresh(5, true);
        const std::vector<Row> rows = Rows(board);
        for (size_t r = 1; r < rows.size(); ++r) {
            // Below 5 s a time is at most 2 s, or it was at or below zero and stands in at 10 to 15 s.
            EXPECT_TRUE(rows[r].seconds <= 2 || IsStandIn(rows[r].seconds)) << rows[r].seconds;
            standIns += IsStandIn(rows[r].seconds);
        }
    }
    EXPECT_GT(standIns, 40) << "most of the 80 times drawn below 5 s fall at or below zero";
}

TEST_F(LeaderBoard, LossPutsThePlayerSecondOrThird) {
    LeaderBoardUI& board = Board(5);
    int seen[3] = {0, 0, 0};
    for (float result : {8.0f, 41.0f, 130.0f}) {
        for (int round = 0; round < 20; ++round) {
            board.Refresh(result, false);
            const std::vector<Row> rows = Rows(board);
            const std::optional<int> p = PlayerRow(rows, result);
            ASSERT_TRUE(p && (*p == 1 || *p == 2)) << "the player's row on a loss";
            ++seen[*p];
            for (int r = 0; r < *p; ++r)
                EXPECT_GE(rows[static_cast<size_t>(r)].seconds, result + 2 - 0.5f) << "above the player";
            for (int r = *p + 1; r < 5; ++r) {
                const float shown = rows[static_cast<size_t>(r)].seconds;
                EXPECT_TRUE(shown <= result - 3 + 0.5f || IsStandIn(shown)) << "below the player: " << shown;
            }
        }
    }
    EXPECT_GT(seen[1], 10);
    EXPECT_GT(seen[2], 10);
}

TEST_F(LeaderBoard, BoardsWithFewerRowsThanThePlayersPlace) {
    // A loss puts the player at rank 2 or 3: a single row is another driver's, and no row says YOU.
    LeaderBoardUI& one = Board(1);
    for (int round = 0; round < 10; ++round) {
        one.Refresh(40, false);
        const std::vector<Row> rows = Rows(one);
        EXPECT_FALSE(PlayerRow(rows, 40));
        EXPECT_GE(rows[0].seconds, 42 - 0.5f);
    }
    // Without rows only the best line changes (40 s is stored by now).
    float result = 50;
    for (bool isWin : {true, false}) {
        LeaderBoardUI& none = Board(0);
        none.Refresh(result += 10, isWin);
        EXPECT_EQ(none.bestResTest->text, "You best result: " + GameUI::TimeToStringMMSS(result));
    }
}

TEST_F(LeaderBoard, BestIsStoredOnlyWhenBeaten) {
    struct Case {
        std::optional<float> stored;
        float result;
        std::optional<float> after;  // none: the key is still absent
    };
    const Case cases[] = {
        {std::nullopt, 61.5f, 61.5f},      // the first finished race sets the best
        {std::nullopt, 0, std::nullopt},   // nothing beats the default 0, so nothing is written
        {std::nullopt, -2, std::nullopt},  // the last frame of a lost race can read below zero
        {50, 42, 50},
        {42, 42, 42},
        {42, 90.25f, 90.25f},
        {INFINITY, 61.5f, 61.5f},  // a damaged best, which nothing could beat, counts as none
        {-INFINITY, 42, 42},
    };
    for (const Case& c : cases) {
        engine::SettingsStore& store = engine::settings::Current();
        store.DeleteAll();
        if (c.stored) store.SetFloat(kBest, *c.stored);
        LeaderBoardUI& board = Board(3);
        board.Refresh(c.result, true);
        EXPECT_EQ(store.HasKey(kBest), c.after.has_value()) << c.result;
        if (c.after) {
            EXPECT_EQ(store.GetFloat(kBest), *c.after) << c.result;
        }
        EXPECT_EQ(board.bestResTest->text,
                  "You best result: " + GameUI::TimeToStringMMSS(c.after.value_or(0)));
    }
}

TEST_F(LeaderBoard, NamesRepeatWithinOneSecondOfTheGameClock) {
    LeaderBoardUI& board = Board(5);
    const auto namesAndTimes = [&] {
        board.Refresh(80, false);
        std::vector<std::string> names;
        std::vector<float> times;
        for (const Row& row : Rows(board)) {
            names.push_back(row.name);
            times.push_back(row.seconds);
        }
        return std::make_pair(names, times);
    };
    Frames(12);  // 0.2 s into the second
    const auto first = namesAndTimes();
    Frames(30);  // 0.7 s: still the same whole second
    const auto second = namesAndTimes();
    // The player's row may move between ranks 2 and 3; the names of the other rows stay where they were.
    for (size_t r = 0; r < first.first.size(); ++r) {
        if (first.first[r] != "YOU" && second.first[r] != "YOU") {
            EXPECT_EQ(first.first[r], second.first[r]) << r;
        }
    }
    EXPECT_NE(first.second, second.second) << "the times come from the shared source and differ";
    Frames(30);  // 1.2 s
    EXPECT_NE(namesAndTimes().first, second.first) << "a new second, new names";
}

TEST_F(LeaderBoard, ClonedBoardWritesToItsOwnRows) {
    GameObject& tmpl = world().CreateTemplate("Panel");
    LeaderBoardUI& original = Board(3, &tmpl);
    GameObject& clone = world().Instantiate(tmpl);
    LeaderBoardUI* copy = clone.GetComponent<LeaderBoardUI>();
    ASSERT_NE(copy, nullptr);
    copy->Refresh(70, true);
    EXPECT_EQ(copy->bestResTest->gameObject().transform().parent(), &clone.transform());
    for (const auto& row : copy->texts)
        EXPECT_EQ(row->gameObject().transform().parent(), &clone.transform());
    EXPECT_EQ(ParseRow(*copy->texts[0]).name, "YOU");
    for (const auto& row : original.texts)
        EXPECT_TRUE(row->text.empty()) << "the template's rows are untouched";
    EXPECT_TRUE(original.bestResTest->text.empty());
}

}  // namespace
