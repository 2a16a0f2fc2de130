#pragma once

#include <optional>
#include <string>

namespace marlet::platform::ui {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

enum class FontDesign { standard, monospaced, rounded, serif };

// A font as views ask for it: the system font or a named family, a size in points, a weight (none:
// the family's default, which is not the same request as an explicit regular), a design, italic and
// tabular digits. Every family is drawn in the one family the font library bundles.
struct Font {
    std::optional<std::string> family{}; // none: the system font
    double size = 13;
    std::optional<FontWeight> weight{};
    FontDesign design = FontDesign::standard;
    bool italic = false;
    bool monospacedDigits = false;

    static Font system(double size, std::optional<FontWeight> weight = std::nullopt,
                       FontDesign design = FontDesign::standard);
    static Font custom(std::string family, double size);

    Font weighted(FontWeight w) const;
    Font sized(double points) const;
    Font italicized() const;
    Font withMonospacedDigits() const;
    FontWeight resolvedWeight() const { return weight.value_or(FontWeight::regular); }
    // For the tree dump, e.g. "13 semibold" or "Avenir Next 17".
    std::string describe() const;
    bool operator==(const Font&) const = default;
};

// The weight on the 100...900 scale of font files.
int numericWeight(FontWeight weight);
const char* weightName(FontWeight weight);

} // namespace marlet::platform::ui
