#pragma once

#include "common/InterfaceText.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/View.hpp"
#include "settings/home/V4ShareFormat.hpp"

#include <string>
#include <utility>
#include <vector>

namespace marlet {

namespace ui = platform::ui;

// The month's results as a picture to share: the orb, the time saved, the month and the chosen facts,
// drawn at its pixel size (one point is one pixel at scale 1). It reads nothing but its fields.
struct V4ShareImage {
    // The footer's address, ahead of the product line.
    static constexpr std::string_view webAddress = "marlet.app";

    V4ShareFormat format = V4ShareFormat::post;
    bool night = false;
    std::vector<std::pair<std::string, std::string>> facts; // (value, label), top to bottom
    std::string saved;
    std::string month;

    // Every length of the card follows from u, the smaller of 0.8 × height and the width.
    struct Geometry {
        double width = 1080;
        double height = 0;
        double u = 0;
        double orbRadius = 0;
        double rowHeight = 0;
        double rowGap = 0;
        double top = 0;
        double headlineBaseline = 0;
        double savedBaseline = 0;
        double monthBaseline = 0;
        double firstRowTop = 0;
        double footerBaseline = 0;
    };
    struct Colors {
        ui::Color backgroundTop, backgroundMiddle, backgroundBottom;
        ui::Color primaryInk, secondaryInk, accent;
        ui::Color glowA, glowB, rowFill;
    };

    Geometry geometry() const;
    static Colors colors(bool night);
    ui::View body() const;

    enum class Placement { centred, leading, trailing };
    // One line at its natural size whose baseline falls on `baseline`, in a band across the card:
    // centred in the whole width, or starting or ending `inset` from its edge. It never wraps or
    // shortens, so a long text runs past its band.
    static ui::View placedText(const InterfaceText& text, double size, ui::FontWeight weight, ui::Color color,
                               Placement placement, double inset, double baseline, double bandWidth);
    static ui::View factRow(std::size_t index, const std::string& value, const std::string& label,
                            const Geometry& geometry, const Colors& colors);
};

} // namespace marlet
