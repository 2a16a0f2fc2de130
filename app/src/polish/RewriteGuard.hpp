#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace marlet {

// Whether a text a language model rewrote may replace the person's: an empty result, an open
// reasoning block, a result that lost most of the text or ballooned, or one that switched between
// Cyrillic and Latin script is refused. A caller allows the change its action is meant to make.
namespace RewriteGuard {

struct Allowances {
    bool mayShrink = false;
    bool mayGrow = false;
    bool mayChangeScript = false;
    friend bool operator==(const Allowances&, const Allowances&) = default;
};

struct Shrunk {
    int resultChars;
    int sourceChars;
    friend bool operator==(const Shrunk&, const Shrunk&) = default;
};
struct Grown {
    int resultChars;
    int sourceChars;
    friend bool operator==(const Grown&, const Grown&) = default;
};
struct ScriptChanged {
    int sourcePercent; // Cyrillic share of the letters, whole percents
    int resultPercent;
    friend bool operator==(const ScriptChanged&, const ScriptChanged&) = default;
};
struct Empty {
    friend bool operator==(const Empty&, const Empty&) = default;
};
struct UnclosedThink {
    friend bool operator==(const UnclosedThink&, const UnclosedThink&) = default;
};

using Rejection = std::variant<Shrunk, Grown, ScriptChanged, Empty, UnclosedThink>;

std::optional<Rejection> check(std::string_view source, std::string_view result, Allowances allowances = {});
std::optional<std::string> reason(std::string_view source, std::string_view result,
                                  Allowances allowances = {});
std::string logText(const Rejection& rejection);
std::string localizedText(const Rejection& rejection);
// The result when nothing is refused without allowances; else the source, after one log line.
std::string accept(const std::string& source, const std::string& result, std::string_view label);
// The share of the letters that are Russian Cyrillic; none below 8 letters.
std::optional<double> cyrillicShare(std::string_view text);

} // namespace RewriteGuard
} // namespace marlet
