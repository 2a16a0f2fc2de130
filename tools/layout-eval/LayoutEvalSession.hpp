#pragma once

#include "layout/LayoutSwitcher.hpp"

#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::tools {

// The word evaluator as a developer runs it over a table: the switcher with the shipped models
// and spelling data, the stand-in desktop's layouts and the app's default settings. Each line
// starts a fresh typing context; the words of a line before its last one are typed first, as its
// context. Needs a platform on the manual clock with the stand-in desktop.
class LayoutEvalSession {
public:
    struct Result {
        bool converted = false;
        std::string word;   // the typed text, or the conversion of its last word
        std::string reason; // the reason code that kept it, or the rule that converted it
    };
    // The reason of a word typed on a source the desktop does not have (or cannot select): it is
    // not judged.
    static constexpr std::string_view unknownSource = "unknown-source";

    explicit LayoutEvalSession(const std::filesystem::path& models);

    // `typed` on the keyboard of `sourceID`, which is enabled and selected first.
    Result judge(std::string_view typed, std::string_view sourceID);
    // "<keep or convert>\t<word>\t<reason>", control characters in the texts escaped.
    static std::string line(const Result& result);
    // One input line "<typed>\t<source id>[\t...]"; further fields are ignored.
    std::string judgeLine(std::string_view input);

    // The figures of a held-out table (HeldOutWords::summary) read line by line. A line that is no
    // table row, or a row on an unknown source, is left out of the figures and named in `malformed`
    // ("line <n>: <why>: <the line>"); the text then ends with their count.
    struct Summary {
        std::string text;
        std::vector<std::string> malformed;
    };
    Summary summarize(std::istream& table);

    LayoutSwitcher& switcher() { return switcher_; }

private:
    bool select(std::string_view sourceID);
    bool evaluate(const std::string& word);

    LayoutSwitcher switcher_;
    std::string delivered_;
    std::string reason_;
};

} // namespace marlet::tools
