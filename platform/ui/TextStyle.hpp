#pragma once

#include "platform/ui/Alignment.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Geometry.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform::ui {

// Alignment of the lines of a text that wraps; leading follows the layout direction.
enum class TextAlignment { leading, center, trailing };

// Where a text that does not fit is cut and an ellipsis put.
enum class TruncationMode { head, middle, tail };

// How a run is underlined: one line, or a row of dots (a word marked as misspelt).
enum class UnderlineStyle { single, dotted };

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

// The character an inline image stands on in the text.
inline constexpr std::string_view objectReplacement = "\uFFFC";

class Canvas;

// An image set in a line of text like a character: drawn by `draw` into the given rectangle when
// the text is drawn, its bottom `lowered` points under the baseline.
struct InlineImage {
    Size size;
    double lowered = 0;
    std::function<void(Canvas&, Rect)> draw;
    std::string description; // for the tree dump and accessibility
};

// A stretch of text with its own font or colour; the others take the style's. A run with an image
// stands for that image alone.
struct StyledRun {
    std::string text;
    std::optional<Font> font{};
    std::optional<Rgba> color{};
    std::optional<Rgba> background{};
    std::optional<UnderlineStyle> underline{};
    std::optional<Rgba> underlineColor{}; // none: the run's colour
    bool strikethrough = false;
    std::shared_ptr<const InlineImage> image{};
    std::optional<double> kerning{}; // extra points after each character
    bool operator==(const StyledRun&) const = default;
};

} // namespace marlet::platform::ui
