/*
 * Builds an achievement tile as a column: the medal, the title, then one or two lines of status.
 * Whether the step has been reached is asked twice, once for the medal's layers and once for the
 * lines below, and the two must agree. The medal is painted from back to front, so the order in
 * which layers are pushed decides what stays visible.
 */
#include "settingswindow/stats/V4Badge.hpp"

#include "common/InterfaceText.hpp"
#include "common/StatsFormat.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4IconView.hpp"
#include "settings/kit/V4RoundedChrome.hpp"
#include "stats/V4StatsModel.hpp"

#include <cmath>

namespace marlet {
namespace {

constexpr std::uint32_t badgeIconInk = 0x5A2A05;

// The reached part of the turn, from twelve o'clock clockwise.
ui::Shape badgeProgressSector(double fraction) {
    // The fraction is captured by value because the closure outlives this call and runs once the
    // rectangle is known.
    return ui::Shape::custom("progress", [fraction](const ui::Rect& r) {
        ui::Path path;
        if (fraction <= 0) {
            return path;
        }
        ui::Point centre{r.minX() + r.size.width / 2, r.minY() + r.size.height / 2};
        double radius = std::min(r.size.width, r.size.height) / 2;
        // A whole turn is drawn as an ellipse, since an arc of 2π would start and end at the same
        // point.
        if (fraction >= 1) {
            path.addEllipse(r);
            return path;
        }
        path.moveTo(centre);
        // Angle 0 points to three o'clock, so the start is moved back by a quarter turn: a
        // fraction of 0.25 runs from -π/2 to 0, from twelve to three o'clock.
        path.addArc(centre, radius, -M_PI / 2, -M_PI / 2 + 2 * M_PI * fraction, true);
        path.closeSubpath();
        return path;
    });
}

} // namespace

// Works in whole hundredths: a progress of 0.996 becomes 99.6, is cut to 99 and goes on to be
// formatted as 0.99.
std::string V4Badge::percent() const {
    return V4StatsModel::percentText(std::floor(achievement.progress() * 100) / 100);
}

// An open tile shows only its percentage, so the full progress line is offered here; a reached
// tile already prints that line under the month.
std::string V4Badge::tooltip() const {
    return achievement.reached ? std::string() : achievement.progressLine().text();
}

ui::View V4Badge::body() const {
    double medal = k.badgeMedal();
    V4Icon icon = ladderIcon(achievement.ladder);
    std::vector<ui::View> layers;
    if (achievement.reached) {
        ui::RadialGradient glow{{{{ui::Color::hex(0xFFF6E0), 0},
                                  {ui::Color::hex(0xFFC56E), 0.3},
                                  {ui::Color::hex(0xFF9433), 0.7}}},
                                {0.35, 0.3},
                                0,
                                gradientRadius()};
        layers.push_back(ui::Shape::circle().fill(glow).shadow(ui::Color::hex(0xFF9433, 0.45), 10));
        layers.push_back(ui::View(V4IconView{icon, 19}).foreground(ui::Color::hex(badgeIconInk)));
    } else {
        // Back to front: the empty track, the progress sector, then a disc inset by 3.5 that
        // covers the sector's middle and leaves a ring 3.5 points wide, and the icon last. Pushed
        // after the sector's cover, the sector would show as a pie.
        layers.push_back(ui::Shape::circle().fill(p.fill()));
        layers.push_back(badgeProgressSector(achievement.progress()).fill(p.acc()));
        layers.push_back(ui::Shape::circle().fill(p.pop()).padding(3.5));
        layers.push_back(ui::View(V4IconView{icon, 19}).foreground(p.ter()));
    }
    std::vector<ui::View> column;
    column.push_back(ui::ZStack(std::move(layers)).frame(medal, medal).padding({0, 0, k.badgeGap(), 0}));
    // Two lines of size 12 at a line height of 1.25 take 30 points, the minimum height here, so
    // tiles with one-line and two-line titles keep their status lines level.
    column.push_back(
        V4Font::styled(ui::Text(InterfaceText::written([&] { return achievement.title().text(); })),
                       {.size = 12, .weight = ui::FontWeight::semibold, .lineHeight = 1.25})
            .multilineTextAlignment(ui::TextAlignment::center)
            .fixedSize(false, true)
            .frame({.minHeight = 30, .alignment = ui::Alignment::top()}));
    // The month is read through the optional, which is set only in this branch.
    if (achievement.reached) {
        column.push_back(V4Font::styledOnCompanionLine(ui::Text(InterfaceText::written([&] {
                                                           return StatsFormat::monthName(
                                                               *achievement.reached);
                                                       })).color(p.ter()),
                                                       12, ui::FontWeight::medium));
        column.push_back(V4Font::styled(ui::Text(InterfaceText::written([&] {
                                            return achievement.progressLine().text();
                                        })).color(p.sec()),
                                        {.size = 12, .lineHeight = 1.3})
                             .multilineTextAlignment(ui::TextAlignment::center)
                             .fixedSize(false, true)
                             .padding({3, 0, 0, 0}));
    } else {
        column.push_back(V4Font::styledOnCompanionLine(
            ui::Text(InterfaceText::written([&] { return percent(); })).color(p.acc()), 12,
            ui::FontWeight::semibold));
    }
    // Takes up the spare height when the tile is stretched, so the column stays at the top.
    column.push_back(ui::Spacer(0));
    ui::View tile = ui::VStack({.spacing = 0}, std::move(column))
                        .padding({k.chartTop(), k.tilesSpacing(), k.benefitPadV(), k.tilesSpacing()})
                        .frame({.maxWidth = INFINITY, .maxHeight = INFINITY});
    return v4RoundedChrome(tile, p, std::nullopt, k.badgeRadius()).help(tooltip());
}

} // namespace marlet
