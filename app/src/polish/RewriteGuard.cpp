#include "polish/RewriteGuard.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Text.hpp"

#include <cmath>

namespace marlet::RewriteGuard {
namespace {

using platform::Text;

constexpr int minimumSource = 20;
constexpr int shrinkFactor = 3;
constexpr int growFactor = 2;
constexpr int growMargin = 40;
constexpr int minimumLetters = 8;
constexpr double scriptTolerance = 0.4;

std::size_t occurrences(std::string_view text, std::string_view needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

template <class... Cases> struct Visit : Cases... { using Cases::operator()...; };

} // namespace

std::optional<double> cyrillicShare(std::string_view text) {
    int letters = 0;
    int cyrillic = 0;
    for (const char32_t c : Text::codePoints(text)) {
        if (!Text::isLetter(c)) {
            continue;
        }
        ++letters;
        if ((c >= U'а' && c <= U'я') || (c >= U'А' && c <= U'Я') || c == U'ё' || c == U'Ё') {
            ++cyrillic;
        }
    }
    if (letters < minimumLetters) {
        return std::nullopt;
    }
    return static_cast<double>(cyrillic) / letters;
}

std::optional<Rejection> check(std::string_view source, std::string_view result, Allowances allowances) {
    const std::string_view s = Text::trimmed(source);
    const std::string_view r = Text::trimmed(result);
    if (r.empty()) {
        return Empty{};
    }
    // An unclosed "<think" leaves fewer "</think" pieces than "<think" pieces.
    if (occurrences(r, "</think") < occurrences(r, "<think")) {
        return UnclosedThink{};
    }
    const auto sourceChars = static_cast<int>(Text::graphemeCount(s));
    if (sourceChars < minimumSource) {
        return std::nullopt;
    }
    const auto resultChars = static_cast<int>(Text::graphemeCount(r));
    if (!allowances.mayShrink && shrinkFactor * resultChars < sourceChars) {
        return Shrunk{resultChars, sourceChars};
    }
    if (!allowances.mayGrow && resultChars > growFactor * sourceChars + growMargin) {
        return Grown{resultChars, sourceChars};
    }
    if (allowances.mayChangeScript) {
        return std::nullopt;
    }
    const auto before = cyrillicShare(s);
    const auto after = cyrillicShare(r);
    if (!before || !after || std::abs(*before - *after) <= scriptTolerance) {
        return std::nullopt;
    }
    return ScriptChanged{static_cast<int>(*before * 100), static_cast<int>(*after * 100)};
}

std::optional<std::string> reason(std::string_view source, std::string_view result, Allowances allowances) {
    const auto rejection = check(source, result, allowances);
    return rejection ? std::optional(logText(*rejection)) : std::nullopt;
}

std::string logText(const Rejection& rejection) {
    return std::visit(Visit{[](const Shrunk& r) {
                                return "shrunk " + std::to_string(r.resultChars) + "/" +
                                       std::to_string(r.sourceChars) + " chars";
                            },
                            [](const Grown& r) {
                                return "grown " + std::to_string(r.resultChars) + "/" +
                                       std::to_string(r.sourceChars) + " chars";
                            },
                            [](const ScriptChanged& r) {
                                return "script changed (" + std::to_string(r.sourcePercent) + "% → " +
                                       std::to_string(r.resultPercent) + "% Cyrillic)";
                            },
                            [](const Empty&) { return std::string("empty"); },
                            [](const UnclosedThink&) { return std::string("unclosed <think>"); }},
                      rejection);
}

std::string localizedText(const Rejection& rejection) {
    return std::visit(
        Visit{[](const Shrunk& r) {
                  return Localization::format("rewrite.reject.shrunk", "усадка %1$d/%2$d симв.",
                                              {std::int64_t{r.resultChars}, std::int64_t{r.sourceChars}});
              },
              [](const Grown& r) {
                  return Localization::format("rewrite.reject.grown", "раздувание %1$d/%2$d симв.",
                                              {std::int64_t{r.resultChars}, std::int64_t{r.sourceChars}});
              },
              [](const ScriptChanged& r) {
                  return Localization::format("rewrite.reject.script",
                                              "сменилась письменность (%1$d%% → %2$d%% кириллицы)",
                                              {std::int64_t{r.sourcePercent}, std::int64_t{r.resultPercent}});
              },
              [](const Empty&) { return Localization::string("rewrite.reject.empty", "пусто"); },
              [](const UnclosedThink&) {
                  return Localization::string("rewrite.reject.think", "незакрытый <think>");
              }},
        rejection);
}

std::string accept(const std::string& source, const std::string& result, std::string_view label) {
    const auto rejection = check(source, result);
    if (!rejection) {
        return result;
    }
    Log::write("⚠ " + std::string(label) + ": result rejected (" + logText(*rejection) +
               ") — pasting the original text");
    return source;
}

} // namespace marlet::RewriteGuard
