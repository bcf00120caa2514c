/*
 * Builds random person names from three word lists. The constructor loads the names resource and
 * ParseNameList fills the lists, putting a built-in list in place of any that is unusable and
 * describing the faults for a single warning. RandomNames draws the options of each name and calls
 * Generate, which takes words through Pick. The order of the draws is part of the behaviour:
 * moving one changes the names that a given seed produces.
 */
#include "racing/names/random_name.h"

#include <climits>
#include <utility>

#include "engine/json/parse_json.h"
#include "engine/log/log.h"
#include "engine/resources/text_resource.h"

namespace Racing::Utils {
namespace {
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kResource = "names";

// Ties a JSON key to the list it fills, so one loop can read, check and replace the three lists.
// The table's order is also the order of the faults in the message.
struct Member {
    const char* key;
    std::vector<std::string> RandomName::NameList::*list;
};
constexpr Member kMembers[] = {{"boys", &RandomName::NameList::boys},
                               {"girls", &RandomName::NameList::girls},
                               {"last", &RandomName::NameList::last}};

// "a", "a and b", "a, b and c".
std::string JoinWords(const std::vector<std::string>& words) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += i + 1 == words.size() ? " and " : ", ";
        out += words[i];
    }
    return out;
}

// The end of a fault message: {"last"} gives "; using the built-in list for last", and two or more
// names give "lists".
std::string UsingBuiltIn(const std::vector<std::string>& lists) {
    return "; using the built-in " + std::string(lists.size() == 1 ? "list" : "lists") + " for " +
           JoinWords(lists);
}

// The fault of one member, or "" when it is a non-empty array of strings (then it is copied into `out`).
std::string ReadMember(const nlohmann::json& root, const char* key, std::vector<std::string>& out) {
    const auto it = root.find(key);
    if (it == root.end()) return "is missing";
    if (!it->is_array()) return "is not an array of strings";
    if (it->empty()) return "is empty";
    // Gathered apart from `out`, so a wrong element late in the array does not leave it half
    // filled.
    std::vector<std::string> words;
    words.reserve(it->size());
    for (const nlohmann::json& word : *it) {
        if (!word.is_string()) return "is not an array of strings";
        words.push_back(word.get<std::string>());
    }
    out = std::move(words);
    return {};
}
}  // namespace

const RandomName::NameList& RandomName::BuiltInNames() {
    static const NameList names{
        {"Adam", "Luca", "Mateo", "Kenji", "Omar", "Ivan", "Daniel", "Arjun", "Samuel", "Leo"},
        {"Anna", "Sofia", "Mei", "Amara", "Elena", "Nadia", "Laura", "Yuki", "Clara", "Ines"},
        {"Smith", "Garcia", "Rossi", "Tanaka", "Novak", "Silva", "Kowalski", "Jensen", "Haddad", "Kim"}};
    return names;
}

std::string RandomName::ParseNameList(std::string_view text, NameList& list) {
    const NameList& builtIn = BuiltInNames();
    std::vector<std::string> faults, replaced;
    try {
        engine::JsonResult doc = engine::ParseJson(text);
        if (!doc.value || !doc.value->is_object()) {
            // Without a root object there is no member to read, so the three lists are replaced
            // together.
            list = builtIn;
            return (doc.value ? std::string("is not a JSON object") : doc.error) +
                   UsingBuiltIn({"boys", "girls", "last"});
        }
        for (const Member& m : kMembers) {
            // Lists are judged one by one, so a bad one does not cost the others. An empty "girls"
            // gives: "girls" is empty; using the built-in list for girls.
            const std::string fault = ReadMember(*doc.value, m.key, list.*m.list);
            if (fault.empty()) continue;
            faults.push_back('"' + std::string(m.key) + "\" " + fault);
            replaced.emplace_back(m.key);
            list.*m.list = builtIn.*m.list;
        }
    } catch (const std::exception& e) {
        // Only running out of memory gets here; the game still needs names.
        list = builtIn;
        return std::string("unreadable: ") + e.what() + UsingBuiltIn({"boys", "girls", "last"});
    }
    if (faults.empty()) return {};
    return JoinWords(faults) + UsingBuiltIn(replaced);
}

RandomName::RandomName(engine::Rng& rand) : rand(rand) {
    NameList list;
    std::string fault;
    engine::resources::TextResult res = engine::resources::LoadText(kResource);
    // Both branches leave `list` filled, and a fault from either reaches the log through the one
    // warning below.
    if (res.text) {
        fault = ParseNameList(*res.text, list);
        if (!fault.empty()) fault = engine::resources::PathOf(kResource).string() + ": " + fault;
    } else {
        list = BuiltInNames();
        fault = res.error + UsingBuiltIn({"boys", "girls", "last"});
    }
    if (!fault.empty()) engine::log::Warning("Names", fault);
    Male = std::move(list.boys);
    Female = std::move(list.girls);
    Last = std::move(list.last);
}

const std::string& RandomName::Pick(const std::vector<std::string>& list,
                                    const std::vector<std::string>& fallback) {
    const std::vector<std::string>& from = list.empty() ? fallback : list;
    // Range works with int, so a longer list is drawn from its first INT_MAX entries.
    const int count = from.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(from.size());
    // The reference leads into the chosen list and holds until that list is changed.
    return from[static_cast<size_t>(rand.Range(0, count))];
}

std::string RandomName::Generate(Sex sex, int middle, bool isInital) {
    const NameList& builtIn = BuiltInNames();
    const bool male = sex == Sex::Male;
    const std::vector<std::string>& pool = male ? Male : Female;
    const std::vector<std::string>& poolFallback = male ? builtIn.boys : builtIn.girls;
    std::string name = Pick(pool, poolFallback);
    // Drawn before the middle parts although it is written last; drawing it after the loop would
    // change the names of a given seed.
    const std::string& last = Pick(Last, builtIn.last);
    for (int i = 0; i < middle; ++i) {
        name += ' ';
        if (isInital) {
            // The index runs from 0 to 25, one for each letter.
            name += kLetters[static_cast<size_t>(rand.Range(0, static_cast<int>(kLetters.size())))];
            name += '.';
        } else {
            name += Pick(pool, poolFallback);
        }
    }
    name += ' ';
    name += last;
    return name;
}

std::vector<std::string> RandomName::RandomNames(int number, int maxMiddleNames, std::optional<Sex> sex,
                                                 std::optional<bool> initials) {
    std::vector<std::string> names;
    if (number <= 0) return names;
    // Caps the room set aside at once, so a huge `number` does not ask for its whole memory up
    // front; the vector still grows past 1024.
    names.reserve(static_cast<size_t>(number < 1024 ? number : 1024));
    // The middle count is drawn from 0 to maxMiddleNames + 1 (exclusive), kept within int.
    const int middleEnd = maxMiddleNames < 0 ? 1 : maxMiddleNames == INT_MAX ? INT_MAX : maxMiddleNames + 1;
    for (int i = 0; i < number; ++i) {
        // A sex or initials setting given by the caller skips its draw, so the draws after it
        // shift: the same seed then gives other names.
        const Sex s = sex ? *sex : (rand.Range(0, 2) == 0 ? Sex::Male : Sex::Female);
        const bool useInitials = initials ? *initials : rand.Range(0, 2) != 0;
        // With maxMiddleNames 2 the end is 3 and the draw gives 0, 1 or 2.
        const int middle = rand.Range(0, middleEnd);
        names.push_back(Generate(s, middle, useInitials));
    }
    return names;
}

}  // namespace Racing::Utils
