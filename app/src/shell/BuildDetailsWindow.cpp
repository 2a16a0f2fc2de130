/*
 * Builds and shows a floating panel that lists a developer build's details and its changes.
 * Showing first checks that the details may be seen, then either raises the open panel or measures
 * the content, makes a window of that height and starts watching for its close. The same view list
 * is built once for measuring and again inside the hosted content, so both must follow the same
 * layout constants. The open panel and its observer are the only state, and closing hands both to
 * a queued task for release.
 */
#include "shell/BuildDetailsWindow.hpp"

#include "common/AppLanguage.hpp"
#include "common/Log.hpp"
#include "common/QuickPanelBuild.hpp"
#include "common/V4Text.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/ViewGraph.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

namespace ui = platform::ui;

// The defaults describe an ordinary value; callers name only the fields that differ.
struct DetailLabel {
    std::string text;
    ui::Font font = ui::Font::system(11.5);
    ui::Color color = ui::Color::label();
    bool selectable = true;
    ui::TruncationMode truncation = ui::TruncationMode::tail;
};

ui::View detailLabel(DetailLabel l, double labelWidth) {
    // The first closure makes the native field and the second brings an existing one up to date.
    // Only the text is refreshed, so a change of font or colour would not reach a field already
    // made.
    return ui::Hosted<ui::TextFieldControl>(
               [l] {
                   auto field = std::make_unique<ui::TextFieldControl>(
                       ui::TextFieldControl::Options{.editable = false, .selectable = l.selectable}, l.text);
                   field->font = l.font;
                   field->textColor = l.color;
                   field->maximumLines = 1;
                   field->truncation = l.truncation;
                   return field;
               },
               // A label read anew in another language.
               [text = l.text](ui::TextFieldControl& field) {
                   if (field.text() != text) {
                       field.setText(text);
                   }
               })
        .frame(labelWidth, BuildDetailsWindow::rowHeight);
}

// The "This build" header at the bottom of a view that keeps the section gap above it.
ui::View sectionHeader(double width) {
    // This is 15 + 14 - 5 = 24 points. The stack puts its own 5-point gap before the header, and
    // the 9 spare points above the words bring the space to the full 14.
    constexpr double height =
        BuildDetailsWindow::headerHeight + BuildDetailsWindow::sectionGap - BuildDetailsWindow::rowGap;
    return ui::Text(V4Text("This build"))
        .font(ui::Font::system(11, ui::FontWeight::semibold))
        .foreground(ui::Color::secondaryLabel())
        .lineLimit(1)
        .frame(width, BuildDetailsWindow::headerHeight, ui::Alignment::leading())
        .frame(width, height, ui::Alignment::bottomLeading());
}

// Centred on the main screen's visible area; where the platform puts new windows without one.
platform::Rect centred(platform::Size size) {
    const auto screen = platform::Desktop::current().screens().mainScreen();
    if (!screen) {
        return {platform::Window::Options{}.frame.origin, size};
    }
    const auto& visible = screen->visibleFrame;
    // Half of the spare space goes on each side: a 440 by 300 window in a 1440 by 900 area at the
    // origin starts at (500, 300). Adding the minimum keeps this right when the area starts
    // elsewhere.
    return {{visible.minX() + (visible.size.width - size.width) / 2,
             visible.minY() + (visible.size.height - size.height) / 2},
            size};
}

// The rows of the details, then the changes under their header.
std::vector<ui::View> contentViews(const QuickPanelBuildDetails& details) {
    // Both side paddings come off the width: 440 - 32 leaves 408 points for the rows.
    const double contentWidth = BuildDetailsWindow::width - 2 * BuildDetailsWindow::padding;
    std::vector<ui::View> views = BuildDetailsWindow::rowViews(details.rows(), contentWidth);
    if (!details.changes.empty()) {
        views.push_back(sectionHeader(contentWidth));
        for (ui::View& line : BuildDetailsWindow::changeViews(details.changes, contentWidth)) {
            views.push_back(std::move(line));
        }
    }
    return views;
}

// The window's content, made again from the details as each rebuild asks, so its labels read in the
// interface language in force.
struct BuildDetailsContent {
    QuickPanelBuildDetails details;

    ui::View body() const {
        return ui::VStack(
                   {.alignment = ui::HorizontalAlignment::leading, .spacing = BuildDetailsWindow::rowGap},
                   contentViews(details))
            .padding(BuildDetailsWindow::padding);
    }
};

} // namespace

BuildDetailsWindow& BuildDetailsWindow::shared() {
    return platform::Platform::current().shared<BuildDetailsWindow>();
}

void BuildDetailsWindow::show() {
    show(QuickPanelBuildDetails::current());
}

void BuildDetailsWindow::show(const QuickPanelBuildDetails& details) {
    if (!details.isVisible) {
        Log::write("build details: refused outside a developer build");
        return;
    }
    // An open panel is only raised; the details passed in are not applied to it.
    if (panel_) {
        panel_->window().orderFrontRegardless();
        return;
    }
    // Each view adds its height and a gap, one gap too many, so the start is 2 * 16 - 5 = 27.
    // Three 16-point rows give 27 + 3 * 21 = 90, which equals 32 of padding, 48 of rows and two
    // gaps of 5.
    const double height = stackHeight(contentViews(details), 2 * padding - rowGap);
    auto content = ui::View(BuildDetailsContent{details})
                       .frame(width, height, ui::Alignment::topLeading())
                       .layoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                                        : ui::LayoutDirection::leftToRight);
    platform::Window::Options options{
        .frame = centred(platform::WindowChrome(styleMask).frameRect({{0, 0}, {width, height}}).size),
        .panel = true,
        .nonactivating = true,
        .canBecomeMain = false,
        .level = platform::WindowLevel::floating,
        .collectionBehavior = platform::CollectionBehavior::moveToActiveSpace |
                              platform::CollectionBehavior::fullScreenAuxiliary,
        .styleMask = styleMask,
    };
    panel_ = ui::HostingWindow::make(
        options, std::move(content),
        {.hidesOnDeactivate = false, .title = [] { return V4Text::localized("Build details"); }});
    // Limited to this window, so another window's closing does not clear the panel. The token is
    // kept as a member because it must live as long as the panel is watched.
    closeObserver_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Windows::willClose),
        [this](const platform::Notification&) { windowWillClose(); }, &panel_->window());
    panel_->window().orderFrontRegardless();
    Log::write("build details: shown (" + std::to_string(details.changes.size()) + " changes)");
}

void BuildDetailsWindow::windowWillClose() {
    // With no panel held there is nothing to hand over, so a repeated call ends here.
    if (!panel_) {
        return;
    }
    // The window is still closing, and this observer still running: both go once the close is done.
    auto closing =
        std::make_shared<std::pair<std::shared_ptr<ui::HostingWindow>, platform::NotificationCenter::Token>>(
            std::move(panel_), std::move(closeObserver_));
    // From here on a new showing builds a fresh panel, even while the old window is still
    // finishing its close.
    panel_.reset();
    // The task has no work of its own: its capture keeps the window and the token alive until the
    // main queue has run it and lets it go.
    platform::DispatchQueue::main().async([closing] {});
}

std::vector<ui::View>
BuildDetailsWindow::rowViews(const std::vector<std::pair<std::string, std::string>>& rows, double width) {
    ui::TextStyle style;
    // Measured in the same font the labels are drawn in, otherwise the column could come out too
    // narrow.
    style.font = DetailLabel{}.font;
    double labelColumn = labelWidth;
    for (const auto& row : rows) {
        const double words =
            ui::TextLayout::shared({ui::StyledRun{row.first}}, style, std::nullopt, std::nullopt)
                ->size()
                .width;
        // The widest label sets one column for all the rows, so the values line up. A label 125.3
        // points wide asks for 126 + 12 = 138 and widens the column; one of 100 asks for 112 and
        // leaves it at 132.
        labelColumn = std::max(labelColumn, std::ceil(words) + labelGap);
    }
    std::vector<ui::View> views;
    for (const auto& [label, value] : rows) {
        views.push_back(
            ui::HStack(
                {.alignment = ui::VerticalAlignment::top, .spacing = 0},
                {detailLabel({.text = label, .color = ui::Color::secondaryLabel(), .selectable = false},
                             labelColumn),
                 detailLabel({.text = value,
                              .font = ui::Font::system(11.5).withMonospacedDigits(),
                              .truncation = ui::TruncationMode::middle},
                             width - labelColumn)})
                .frame(width, rowHeight, ui::Alignment::topLeading()));
    }
    return views;
}

std::vector<ui::View> BuildDetailsWindow::changeViews(const std::vector<std::string>& lines, double width) {
    std::vector<ui::View> views;
    for (const std::string& line : lines) {
        // A change has no label column, so its line takes the full width.
        views.push_back(detailLabel({.text = "· " + line}, width));
    }
    return views;
}

double BuildDetailsWindow::stackHeight(const std::vector<ui::View>& views, double start) {
    double height = start;
    for (const ui::View& view : views) {
        // Measured with no size proposed, so each view reports its own height: 16 for a row or
        // change line, 24 for the section header. An empty list returns `start` unchanged.
        height += ui::ViewGraph(view).layout({std::nullopt, std::nullopt}).height + rowGap;
    }
    return height;
}

} // namespace marlet
