#pragma once

#include <string>
#include <vector>

namespace marlet::platform {

// Text in runs of one look each, as buttons and menu items draw an attributed title.
struct AttributedRun {
    enum class Weight { regular, medium, semibold, bold };
    enum class Colour { standard, red, orange, green, secondary };

    std::string text;
    double size = 13; // points
    Weight weight = Weight::regular;
    bool monospacedDigits = false;
    Colour colour = Colour::standard;

    bool operator==(const AttributedRun&) const = default;
};

using AttributedText = std::vector<AttributedRun>;

// The runs' texts one after another.
inline std::string plainText(const AttributedText& text) {
    std::string plain;
    for (const auto& run : text) {
        plain += run.text;
    }
    return plain;
}

} // namespace marlet::platform
