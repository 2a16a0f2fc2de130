#include "layout/LayoutScreenTruth.hpp"

#include "layout/LayoutMaps.hpp"

namespace marlet::LayoutScreenTruth {

std::optional<std::string> script(std::string_view word) {
    bool russian = false;
    bool latin = false;
    for (const std::string& c : LayoutText::characters(word)) {
        if (!LayoutText::isLetter(c)) {
            continue;
        }
        if (LayoutText::isRussianLetter(c)) {
            russian = true;
        } else if (LayoutText::isAsciiLetter(c)) {
            latin = true;
        }
    }
    if (russian == latin) {
        return std::nullopt;
    }
    return russian ? "ru" : "en";
}

std::optional<LayoutSwitcher::ScreenTruthVerdict> verdict(std::string_view buffer, std::string_view shown,
                                                          bool rule) {
    if (!rule || buffer.empty() || buffer == shown) {
        return std::nullopt;
    }
    std::optional<std::string> stream = script(buffer);
    std::optional<std::string> screen = script(shown);
    if (!stream || !screen || *stream == *screen || LayoutMaps::convert(buffer, *stream, *screen) != shown) {
        return std::nullopt;
    }
    return LayoutSwitcher::ScreenTruthVerdict{*stream, *screen};
}

} // namespace marlet::LayoutScreenTruth
