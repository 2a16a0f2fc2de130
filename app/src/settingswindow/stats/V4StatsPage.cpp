/*
 * Builds the Statistics page's frame: header, month navigation, congratulation banner and the
 * order of the cards. body() makes a model from the shown month's snapshot and hands it to
 * content(), which stacks the sections; the month card gets the metric state so that its tabs can
 * change it. The arrows write st->statsMonth through stepMonth(), and the next drawing reads that
 * month again. An invisible view runs checkAchievements() when it appears, and the result comes
 * back through the congratulation state into the banner.
 */
#include "settingswindow/stats/V4StatsPage.hpp"

#include "common/Log.hpp"
#include "common/StatsLocale.hpp"
#include "common/StatsNumbers.hpp"
#include "design/V4Font.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/V4AnchoredButton.hpp"
#include "settings/V4StandOverrides.hpp"
#include "settings/kit/V4ButtonStyle.hpp"
#include "settings/kit/V4IconView.hpp"
#include "stats/MonthlyStats.hpp"
#include "stats/StatsAchievementSeen.hpp"

#include <cmath>

namespace marlet {
namespace {

// Widest the column may grow in the compact layout, its side padding included, because the padding
// is applied before the frame.
constexpr double compactColumnWidth = 680;
constexpr std::uint32_t medallionInk = 0x5A2A05;

ui::View pageStyled(const InterfaceText& text, V4Font::Style style) {
    return V4Font::styled(ui::Text(text), style);
}

} // namespace

std::string V4StatsPage::startingMetric() {
    return V4StandOverrides::standStatsMetric().value_or("words");
}

// Both body() and checkAchievements() call this, so the check works on a snapshot taken when it
// runs and not on the one last drawn. The current time goes in beside the snapshot.
V4StatsModel V4StatsPage::model() const {
    (void)st->statsRevision.get(); // redraws when the statistics change
    MonthlyStatsSnapshot snapshot = MonthlyStats::snapshot(st->statsMonth.get());
    return V4StatsModel(snapshot, platform::Clock::active().now());
}

ui::View V4StatsPage::body(ui::Context& context) const {
    ui::State<std::string> metric = context.state(startingMetric());
    ui::State<std::optional<StatsAchievement>> congrats = context.state(std::optional<StatsAchievement>{});
    V4StatsModel shown = model();
    V4StatsMetrics k = metrics();
    ui::View column = ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                                 {content(shown, metric, congrats.get())})
                          .padding({k.pageTop(), k.pageSide(), k.pageBottom(), k.pageSide()});
    if (v4->compact) {
        column = column.frame({.maxWidth = compactColumnWidth});
    }
    // Its identity follows the shown month, so it appears anew after every change of the month.
    V4StatsPage page = *this;
    // Draws nothing: the clear 0 by 0 rectangle exists for its onAppear. The identity is the
    // month's time floored to whole seconds, so 12.9 gives 12, and two instants within one second
    // count as the same month. The closure holds a copy of the page, because it runs after body()
    // has returned; the copied st and v4 pointers must still be valid then.
    ui::View check =
        ui::Shape::rectangle()
            .fill(ui::Color::clear())
            .frame(0, 0)
            .id(ui::Id(static_cast<std::int64_t>(std::floor(st->statsMonth.get().sinceReference))))
            .onAppear([page, congrats] {
                // An empty result sets nothing, so a congratulation already announced stays on the
                // page when the reader moves to another month.
                if (std::optional<StatsAchievement> announced = page.checkAchievements()) {
                    congrats.set(std::move(announced));
                }
            });
    return ui::ZStack(ui::Alignment::top(), {check, column}).frame({.maxWidth = INFINITY});
}

ui::View V4StatsPage::content(const V4StatsModel& model, ui::State<std::string> metric,
                              const std::optional<StatsAchievement>& congrats) const {
    V4StatsMetrics k = metrics();
    // Puts the gap under a section and not between two of them, so the optional banner and share
    // card take their gap with them when absent. The last section has one too: in the compact
    // layout its 22 adds to the page's bottom padding of 30, which makes 52.
    auto spaced = [](ui::View view, double under) { return view.padding({0, 0, under, 0}); };
    std::vector<ui::View> sections;
    sections.push_back(
        spaced(ui::HStack({.spacing = 8}, header(model)).padding({6, 0, 0, 0}), k.sectionGap()));
    if (congrats) {
        sections.push_back(spaced(congratsCard(*congrats), k.sectionGap()));
    }
    // This card is followed by heroGap(), 22 or 30, where the other sections use sectionGap(), 22
    // or 28.
    sections.push_back(spaced(timeSavedCard(model), k.heroGap()));
    sections.push_back(spaced(dayCard(model), k.sectionGap()));
    sections.push_back(spaced(monthCard(model, metric), k.sectionGap()));
    // Until the month has typing and dictation to project from, "0 % dictated, about 0 min more
    // saved each month" would tell nothing true.
    if (std::optional<double> projection = model.projectedExtraSeconds()) {
        sections.push_back(spaced(shareCard(model, *projection), k.sectionGap()));
    }
    sections.push_back(
        spaced(achievementsSection(achievementRows(model.achievements.grid), model), k.sectionGap()));
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(sections));
}

std::vector<ui::View> V4StatsPage::header(const V4StatsModel& model) const {
    std::vector<ui::View> children;
    children.push_back(
        pageStyled(V4Text("Statistics"), {.size = 26, .weight = ui::FontWeight::bold, .tracking = -0.025})
            .frame({.maxWidth = INFINITY, .alignment = ui::Alignment::leading()}));
    children.push_back(ui::HStack({.spacing = 2}, monthNavigation(model)).padding({0, 0, 0, 6}));
    // The closures below capture this plain pointer and not the page, so the window state has to
    // outlive the buttons.
    V4State* state = v4;
    // The anchored button passes its own frame to the action, and the help overlay receives it
    // together with its topic; the share overlay needs no frame, so a plain button does there.
    children.push_back(V4AnchoredButton{
        state,
        [state](const ui::Rect& frame) { state->setOverlay(V4Overlay::help(V4Help::howcount, frame)); },
        ui::Text(V4Text("How we count")).font(ui::Font::system(12.5)), V4ButtonStyle{p, false}});
    children.push_back(ui::Button(
        shareLabel(), [state] { state->setOverlay(V4Overlay::share()); }, V4ButtonStyle{p, true}));
    return children;
}

std::vector<ui::View> V4StatsPage::monthNavigation(const V4StatsModel& model) const {
    V4StatsPage page = *this;
    // Copied out of the model, so a press steps from the month that was drawn with the arrow.
    platform::Date month = model.month;
    // The same flag disables the button and travels into stepMonth(), which checks it again before
    // it changes anything. The lambda captures by reference, which holds because it is called only
    // within this function; the button's action copies what it needs.
    auto arrow = [&](bool back, bool possible) {
        return ui::Button(monthArrow(back, possible),
                          [page, back, possible, month] { page.stepMonth(back, possible, month); })
            .disabled(!possible)
            .accessibilityIdentifier(back ? "stats-month-back" : "stats-month-forward");
    };
    return {arrow(true, model.canGoBack),
            pageStyled(InterfaceText::written([&] { return StatsLocale::monthTitle(model.month); }),
                       {.size = 13, .weight = ui::FontWeight::semibold})
                .foreground(p.sec()),
            arrow(false, model.canGoForward)};
}

// The rectangular content shape makes the whole 24 by 24 square respond and not just the thin
// strokes of the icon. An arrow that leads nowhere stays in place at 0.3 opacity, so the month
// title does not shift.
ui::View V4StatsPage::monthArrow(bool back, bool possible) const {
    return ui::View(V4IconView{V4Icon::chev, 13, 1.6, back})
        .foreground(p.ter())
        .frame(24, 24)
        .contentShape(ui::Shape::rectangle())
        .opacity(possible ? 1 : 0.3);
}

void V4StatsPage::stepMonth(bool back, bool allowed, platform::Date month) const {
    if (!allowed) {
        return;
    }
    // When the calendar yields no date, the shown month stays as it is. Setting a new one also
    // changes the identity of the invisible view in body(), which runs the achievement check
    // again.
    if (std::optional<platform::Date> date =
            platform::Calendar::current().addingMonths(month, back ? -1 : 1)) {
        st->statsMonth.set(*date);
    }
}

ui::View V4StatsPage::shareLabel() const {
    return ui::HStack({.spacing = 5},
                      {V4IconView{V4Icon::share, 13, 1.6},
                       ui::Text(V4Text("Share")).font(ui::Font::system(12.5, ui::FontWeight::semibold))});
}

std::optional<StatsAchievement> V4StatsPage::checkAchievements() const {
    StatsAchievementSeen::PageCheck result =
        StatsAchievementSeen::check(model(), platform::Defaults::standard(), Log::isAppBundleRuntime());
    // Written only while the flag is set, so a check that changes nothing does not touch the
    // shared state. The flag and the returned congratulation are independent: one can be cleared
    // without the other being present.
    if (result.clearsFlag && v4->statsNew.get()) {
        v4->statsNew.set(false);
    }
    return result.congrats;
}

// Seven achievements give starts 0, 3 and 6; the last end is the smaller of 7 and 9, so the third
// row holds one. The std::min keeps the end iterator inside the grid, and an empty grid gives no
// rows.
std::vector<std::vector<StatsAchievement>>
V4StatsPage::achievementRows(const std::vector<StatsAchievement>& grid) {
    constexpr std::size_t perRow = 3;
    std::vector<std::vector<StatsAchievement>> rows;
    for (std::size_t start = 0; start < grid.size(); start += perRow) {
        rows.emplace_back(grid.begin() + static_cast<std::ptrdiff_t>(start),
                          grid.begin() + static_cast<std::ptrdiff_t>(std::min(grid.size(), start + perRow)));
    }
    return rows;
}

// The share is a fraction until here: 0.456 becomes 45.6 and then 46.
std::int64_t V4StatsPage::sharePercent(const MonthlyStatsMonth& record) {
    return StatsNumbers::rounded(record.dictatedShare().value_or(0) * 100);
}

ui::View V4StatsPage::congratsCard(const StatsAchievement& achievement) const {
    return congratsContent(achievement)
        .padding({12, 16, 12, 16})
        .background(ui::Shape::roundedRectangle(14, ui::CornerStyle::continuous).fill(p.sel()))
        .accessibilityIdentifier("stats-congrats");
}

ui::View V4StatsPage::congratsContent(const StatsAchievement& achievement) const {
    // The gradient's centre lies up and left of the middle, which makes the disc look lit from
    // there. Its colours run from the palest at the centre to the deepest at 0.7 of the radius.
    ui::RadialGradient glow{
        {{{ui::Color::hex(0xFFF6E0), 0}, {ui::Color::hex(0xFFC56E), 0.3}, {ui::Color::hex(0xFF9433), 0.7}}},
        {0.35, 0.3},
        0,
        29.24};
    ui::View medallion = ui::ZStack({ui::Shape::circle().fill(glow).shadow(ui::Color::hex(0xFF9433, 0.4), 8),
                                     ui::View(V4IconView{ladderIcon(achievement.ladder), 15, 1.6})
                                         .foreground(ui::Color::hex(medallionInk))})
                             .frame(34, 34);
    return ui::HStack({.spacing = 14}, {medallion, congratsTexts(achievement)});
}

// Three lines: the small uppercase heading, the achievement's title and its sentence. The sentence
// keeps its natural height while its width stays flexible, so a long one wraps instead of being
// cut; the outer frame then takes all the width the medallion leaves.
ui::View V4StatsPage::congratsTexts(const StatsAchievement& achievement) const {
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 1},
                      {pageStyled(InterfaceText(StatsAchievements::newAchievementText().enText).uppercased(),
                                  {.size = 12, .weight = ui::FontWeight::semibold, .tracking = 0.05})
                           .foreground(p.ter()),
                       pageStyled(achievement.title().enText, {.size = 14, .weight = ui::FontWeight::bold}),
                       pageStyled(achievement.line().enText, {.size = 13})
                           .foreground(p.sec())
                           .fixedSize(false, true)})
        .frame({.maxWidth = INFINITY, .alignment = ui::Alignment::leading()});
}

} // namespace marlet
