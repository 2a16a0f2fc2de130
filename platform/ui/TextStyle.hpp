#pragma once

#include "platform/ui/Alignment.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet::platform::ui {

// Alignment of the lines of a text that wraps; leading follows the layout direction.
enum class TextAlignment { leading, center, trailing };

// Where a text that does not fit is cut and an ellipsis put.
enum class TruncationMode { head, middle, tail };

// How a text is set: what the environment holds for texts at that place.
struct TextStyle {
    Font font = Font::system(13);
    double tracking = 0;    // extra space after every character, points
    double lineSpacing = 0; // extra space between lines, points
    std::optional<int> lineLimit{};
    TruncationMode truncation = TruncationMode::tail;
    TextAlignment alignment = TextAlignment::leading;
    LayoutDirection direction = LayoutDirection::leftToRight;
    double minimumScaleFactor = 1; // a line that does not fit may shrink down to this factor first
    bool operator==(const TextStyle&) const = default;
};

// A stretch of text with its own font or colour; the others take the style's.
struct StyledRun {
    std::string text;
    std::optional<Font> font{};
    std::optional<Rgba> color{};
    std::optional<Rgba> background{};
    bool underline = false;
    bool operator==(const StyledRun&) const = default;
};

} // namespace marlet::platform::ui
