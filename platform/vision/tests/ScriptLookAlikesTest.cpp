#include "platform/vision/ScriptLookAlikes.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace marlet::platform {
namespace {

// In the readings, "[x]" marks the look-alike letters read in Cyrillic; the fixture writes them as
// they came: т е о с а р у х and the capitals.
std::string cyrillic(std::string text) {
    const std::vector<std::pair<std::string, std::string>> marks{
        {"[m]", "т"}, {"[e]", "е"}, {"[o]", "о"}, {"[c]", "с"}, {"[a]", "а"}, {"[p]", "р"}, {"[y]", "у"},
        {"[x]", "х"}, {"[O]", "О"}, {"[K]", "К"}, {"[H]", "Н"}, {"[T]", "Т"}, {"[E]", "Е"}};
    for (const auto& [mark, letter] : marks) {
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
            text.replace(at, mark.size(), letter);
        }
    }
    return text;
}

TEST(ScriptLookAlikes, EachWordTakesOneScriptFromItsLettersItsLineOrTheReading) {
    struct Case {
        const char* what;
        std::vector<std::string> read;
        std::vector<std::string> settled;
    };
    const std::vector<Case> cases{
        {"look-alikes alone among Latin words, in a reading mostly Russian",
         {"Привет, коллеги, вот счёт", cyrillic("send [m][e] the agenda")},
         {"Привет, коллеги, вот счёт", "send me the agenda"}},
        {"a Russian line of look-alike words", {"Мы все ждали сто лет"}, {"Мы все ждали сто лет"}},
        {"a Latin look-alike word in a Russian line", {"Купи молоко и cахар"}, {"Купи молоко и сахар"}},
        {"a word's own Latin letters", {cyrillic("h[e]llo, w[o]rld")}, {"hello, world"}},
        {"a word's own Cyrillic letters", {"Привeт, мир"}, {"Привет, мир"}},
        {"capitals", {cyrillic("Reply [O][K] to the [H][O][T][E]L")}, {"Reply OK to the HOTEL"}},
        {"digits and signs stay",
         {cyrillic("Invoice 4821 due 17.03, [c][a]ll +7")},
         {"Invoice 4821 due 17.03, call +7"}},
        {"a line of look-alikes alone takes the reading's script",
         {"Счёт оплачен", "все", "cmo"},
         {"Счёт оплачен", "все", "сто"}},
        {"nothing to go by: the script most letters were read in, Latin on a tie",
         {"cтo", cyrillic("[c][m]o"), "oх"},
         {"cmo", "сто", "ox"}},
        {"a word of both scripts' own letters keeps them, its look-alikes go with the majority",
         {"Zдравствуйтe"},
         {"Zдравствуйте"}},
        {"other scripts pass", {"Καλημέρα ομάδα"}, {"Καλημέρα ομάδα"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptLookAlikes::settled(c.read), c.settled) << c.what;
    }
}

} // namespace
} // namespace marlet::platform
