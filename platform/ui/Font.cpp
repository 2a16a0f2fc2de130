/*
 * Builds font requests and puts them into words for the tree dump. Methods such as weighted change
 * one field of a copy and return it, so calls can be chained and the original stays as it was.
 */
#include "platform/ui/Font.hpp"

#include "platform/ui/Format.hpp"

namespace marlet::platform::ui {

Font Font::system(double size, std::optional<FontWeight> weight, FontDesign design) {
    return Font{.size = size, .weight = weight, .design = design};
}

Font Font::custom(std::string family, double size) {
    return Font{.family = std::move(family), .size = size};
}

Font Font::weighted(FontWeight w) const {
    Font font = *this;
    font.weight = w;
    return font;
}

Font Font::sized(double points) const {
    Font font = *this;
    font.size = points;
    return font;
}

Font Font::italicized() const {
    Font font = *this;
    font.italic = true;
    return font;
}

Font Font::withMonospacedDigits() const {
    Font font = *this;
    font.monospacedDigits = true;
    return font;
}

// The size is always written, other parts only when set or not the default. An explicit regular
// weight therefore reads "13 regular", an unset one just "13".
std::string Font::describe() const {
    std::string text = family ? *family + " " : "";
    text += formatNumber(size);
    if (weight) {
        text += std::string(" ") + weightName(*weight);
    }
    if (design != FontDesign::standard) {
        text += design == FontDesign::monospaced ? " monospaced"
                : design == FontDesign::rounded  ? " rounded"
                                                 : " serif";
    }
    if (italic) {
        text += " italic";
    }
    if (monospacedDigits) {
        text += " tabular";
    }
    return text;
}

int numericWeight(FontWeight weight) {
    // Indexed by the enum's order, as are the names below, so a change to FontWeight must be made
    // in both tables; semibold, at index 5, gives 600.
    static constexpr int values[] = {100, 200, 300, 400, 500, 600, 700, 800, 900};
    return values[static_cast<int>(weight)];
}

const char* weightName(FontWeight weight) {
    static constexpr const char* names[] = {"ultralight", "thin", "light", "regular", "medium",
                                            "semibold",   "bold", "heavy", "black"};
    return names[static_cast<int>(weight)];
}

} // namespace marlet::platform::ui
