/*
 * Builds and places a small borderless plate that tells which build is running. refresh() takes
 * the build stamp's text, works out the plate's height from the number of lines, wraps both in a
 * view value and hosts it in a fresh window. The height is computed apart from the layout that
 * must fill it, so a change to the rows in the view needs the same change in refresh(). The one
 * state kept between calls is the window pointer, which is null while nothing is shown.
 */
#include "shell/BuildPanelController.hpp"

#include "common/AppLanguage.hpp"
#include "common/BuildStamp.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/VisualEffect.hpp"

#include <algorithm>

namespace marlet {

namespace ui = platform::ui;

namespace {

// The fixed frame and tail truncation keep a long branch name or line from wrapping or widening
// the plate, which is what lets refresh() compute the height without measuring text.
ui::View oneLine(ui::View text, double width, double height) {
    return text.lineLimit(1)
        .truncationMode(ui::TruncationMode::tail)
        .frame(width, height, ui::Alignment::leading());
}

// The width stays unset, so only the height takes part in the column's sum.
ui::View gap(double height) {
    return ui::Spacer().frame(std::nullopt, height);
}

// The plate's views, made again at each change of the interface language: its close button's label
// and its direction follow the language.
struct BuildPanelPlate {
    std::vector<std::string> lines;
    // Comes from refresh(), which must reach the same total as the rows laid out in body().
    double height = 0;
    bool operator==(const BuildPanelPlate&) const = default;

    ui::View body() const {
        using Panel = BuildPanelController;
        constexpr double PAD = Panel::PAD;
        constexpr double GAP = Panel::GAP;
        constexpr double W = Panel::W;
        // 232 less 10 on each side leaves 212. The title and meta lines give up 16 more, so they
        // end at 206 from the leading edge, while the 13-point close icon starts at 232 - 10 - 13
        // = 209.
        const double inner = W - 2 * PAD;
        // Top down: the title, the meta line, a separator, then the lines.
        std::vector<ui::View> rows{
            gap(PAD),
            oneLine(ui::Text::verbatim(BuildStamp::shortBranchLabel() + (BuildStamp::isDirty() ? " ●" : ""))
                        .font(ui::Font::system(11.5, ui::FontWeight::semibold)),
                    inner - 16, Panel::titleHeight),
            gap(1),
            oneLine(ui::Text::verbatim(BuildStamp::commit().value_or("?") + " · " +
                                       BuildStamp::buildTime().value_or(""))
                        .font(ui::Font::system(9.5).withMonospacedDigits())
                        .foreground(ui::Color::tertiaryLabel()),
                    inner - 16, Panel::metaHeight),
            gap(6),
            ui::Shape::rectangle().fill(ui::Color::separator().opacity(0.5)).frame(inner, 1),
            gap(6 + GAP)};
        auto labels = Panel::lineLabels(lines, inner);
        // GAP stands between lines and PAD closes the column. With four lines the rows add up to
        // 54 above the first line, 4 * 14 + 3 * 3 for the lines and gaps, and 10 below, 129 in
        // all.
        for (std::size_t i = 0; i < labels.size(); ++i) {
            rows.push_back(std::move(labels[i]));
            rows.push_back(gap(i + 1 < labels.size() ? GAP : PAD));
        }
        auto close = ui::Button(ui::Image::system("xmark.circle.fill")
                                    .foreground(ui::Color::quaternaryLabel())
                                    .accessibilityLabel(
                                        Localization::string("build.panel.close", "Закрыть плашку сборки"))
                                    .frame(13, 13),
                                [] { Panel::shared().closeForSession(); })
                         .accessibilityIdentifier("build.panel.close")
                         .padding(PAD);
        // One shape serves both the outline and the clip, so the border follows the cut edge.
        const auto plate = ui::Shape::roundedRectangle(Panel::cornerRadius);
        // Later layers lie on top: the material, the text, the outline, then the button. The
        // outline takes no clicks, and the button comes last so that nothing covers it. Trailing
        // alignment moves the button to the left corner when the direction is right to left.
        return ui::ZStack(ui::Alignment::topTrailing(),
                          {ui::VisualEffect(ui::Material::hudWindow),
                           ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, rows)
                               .padding({0, PAD, 0, PAD})
                               .frame(W, height, ui::Alignment::topLeading()),
                           plate.strokeBorder(ui::Color::separator().opacity(0.35), {.lineWidth = 0.5})
                               .allowsHitTesting(false),
                           close})
            .clipShape(plate)
            .layoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                             : ui::LayoutDirection::leftToRight);
    }
};

} // namespace

// The instance comes from the current Platform, not from a static in this function.
BuildPanelController& BuildPanelController::shared() {
    return platform::Platform::current().shared<BuildPanelController>();
}

// Gives one label per line in the given order and sets no limit of its own; refresh() does the
// cutting. An empty list gives no labels.
std::vector<ui::View> BuildPanelController::lineLabels(const std::vector<std::string>& lines, double width) {
    std::vector<ui::View> labels;
    for (const auto& line : lines) {
        // The build's own lines, as its log wrote them.
        labels.push_back(oneLine(ui::Text::verbatim({{.text = "· ", .color = ui::Color::tertiaryLabel()},
                                                     {.text = line, .color = ui::Color::label()}})
                                     .font(ui::Font::system(11)),
                                 width, lineHeight));
    }
    return labels;
}

// Rebuilds the plate from nothing on each call. The old window goes before the checks for a screen
// and for lines, so an early return leaves no outdated plate behind.
void BuildPanelController::refresh() {
    if (!BuildStamp::showsBuildPanel()) {
        hide();
        return;
    }
    hide();
    const auto screen = platform::Desktop::current().screens().mainScreen();
    if (!screen) {
        return;
    }
    // Kept whole beside the cut list because the log reports both counts.
    const auto allLines = BuildStamp::whatsNewLines();
    // The min keeps the end iterator inside the list when there are fewer than MAX_LINES entries.
    const std::vector<std::string> lines(
        allLines.begin(), allLines.begin() + static_cast<long>(std::min(allLines.size(), MAX_LINES)));
    if (lines.empty()) {
        return;
    }
    // The 13 is the sum of the fixed gaps 1, 6 and 6 in body(), and the 1 is the separator. This
    // comes to 61 + 17 per line: 78 for one line, 129 for four.
    const double height = PAD + static_cast<double>(lines.size()) * (GAP + lineHeight) + PAD + metaHeight +
                          13 + 1 + titleHeight;

    const auto content = ui::View(BuildPanelPlate{lines, height});

    const auto& visible = screen->visibleFrame;
    // The origin is the plate's lower left corner: with maxX 1440 and minY 0 it is (1194, 14).
    // Since the panel neither activates the application nor becomes key, a click on it leaves the
    // keyboard focus where the user is typing.
    platform::Window::Options options{
        .frame = {{visible.maxX() - W - MARGIN, visible.minY() + MARGIN}, {W, height}},
        .panel = true,
        .nonactivating = true,
        .canBecomeKey = false,
        .canBecomeMain = false,
        .level = platform::WindowLevel::floating,
        .collectionBehavior = platform::CollectionBehavior::canJoinAllSpaces |
                              platform::CollectionBehavior::stationary |
                              platform::CollectionBehavior::fullScreenAuxiliary,
    };
    // The window itself is clear and not opaque, otherwise its square corners would show around
    // the rounded plate.
    panel_ =
        ui::HostingWindow::make(options, std::move(content),
                                {.opaque = false, .backgroundColor = ui::Color::clear(), .hasShadow = true});
    panel_->window().setAlphaValue(alpha);
    // Brings the plate up even while another application is active.
    panel_->window().orderFrontRegardless();
    Log::write("build panel: shown (" + std::to_string(lines.size()) + " lines of " +
               std::to_string(allLines.size()) + ")");
}

// Does nothing when no panel is shown, so repeated calls are harmless. The window is ordered out
// before the pointer is dropped, because a holder of the pointer from panel() could keep it alive
// and on screen.
void BuildPanelController::hide() {
    if (panel_) {
        panel_->window().orderOut();
        panel_.reset();
    }
}

void BuildPanelController::closeForSession() {
    hide();
    Log::write("build panel: closed for this session");
}

} // namespace marlet
