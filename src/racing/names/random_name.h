#pragma once
// Made-up person names for the leaderboard's other drivers, from three word lists in the resource "names"
// (a JSON object of the string arrays "boys", "girls" and "last").
//
// Draws come from the caller's generator in a fixed order, so two RandomNames on generators with the same
// seed give the same names. A missing or damaged resource never leaves a list empty: each list that cannot
// be read is replaced by a short built-in one, after one warning that names the file and the lists.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"

namespace Racing::Utils {

enum class Sex { Male = 0, Female = 1 };

class RandomName {
  public:
    // The shape of the resource. A list missing from it stays empty here.
    struct NameList {
        std::vector<std::string> boys;
        std::vector<std::string> girls;
        std::vector<std::string> last;
    };

    // Keeps `rand` (which must outlive this) and reads the resource "names" anew.
    explicit RandomName(engine::Rng& rand);

    // The caller's generator: drawn from, never copied or reseeded.
    engine::Rng& rand;
    std::vector<std::string> Male;
    std::vector<std::string> Female;
    std::vector<std::string> Last;

    // First name from the sex's list (Female for any value but Male), `middle` middle parts (none when 0 or
    // less), then a last name, separated by single spaces. A middle part is a capital letter and "." when
    // `isInital`, else another first name of the same list. Draws: first name, last name, one per part.
    std::string Generate(Sex sex, int middle, bool isInital);

    // `number` names (none, and no draw, when 0 or less). Per name the draws are: the sex (Male on 0,
    // Female on 1) unless given, initials (on any value but 0) unless given, the middle count from 0 to
    // `maxMiddleNames` (always drawn; a negative maximum counts as 0), then those of Generate.
    std::vector<std::string> RandomNames(int number, int maxMiddleNames, std::optional<Sex> sex,
                                         std::optional<bool> initials);

    // Reads the text of a names resource into `list`; never throws. Each list that is missing, not an
    // array of strings or empty is replaced by its built-in list. Returns what was wrong ("" when nothing
    // was), naming the lists replaced.
    static std::string ParseNameList(std::string_view text, NameList& list);
    // The short lists used when the resource cannot give one.
    static const NameList& BuiltInNames();

  private:
    // An entry of `list` at a draw below its length (of the built-in list's, should a caller have emptied
    // it, so a name is always made and the draws stay the same in number).
    const std::string& Pick(const std::vector<std::string>& list, const std::vector<std::string>& fallback);
};

}  // namespace Racing::Utils
