// The statistics page's share nudge (the dictated share with its monthly projection) and its
// achievement rows.
#include "design/V4Font.hpp"
#include "platform/ui/GeometryProxy.hpp"
#include "platform/ui/GeometryReader.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/V4HelpButton.hpp"
#include "settings/kit/V4RoundedChrome.hpp"
#include "settingswindow/stats/V4Badge.hpp"
#include "settingswindow/stats/V4Hatch.hpp"
#include "settingswindow/stats/V4StatsPage.hpp"

#include <algorithm>

namespace marlet {
namespace {

constexpr double shareCardRadius = 16;
constexpr double shareBarHeight = 8;
// Half the height, so the bar's ends are fully round.
constexpr double shareBarRadius = 4;
constexpr double shareHatchedWidth = 0.09; // of the bar
// badgeRow fills a shorter row up to this number of places; a longer row is drawn as it is.
constexpr std::size_t shareBadgesPerRow = 3;

ui::Shape shareBarShape() {
    return ui::Shape::roundedRectangle(shareBarRadius, ui::CornerStyle::continuous);
}

} // namespace

// The projection is a length in seconds, since shareNudge hands it to the same durationText as the
// saved times.
ui::View V4StatsPage::shareCard(const V4StatsModel& model, double projection) const {
    V4StatsMetrics k = metrics();
    return v4RoundedChrome(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                                      shareNudge(sharePercent(model.record), projection))
                               .padding({k.cardPadV(), k.cardPadH(), k.cardPadV(), k.cardPadH()})
                               .frame({.maxWidth = INFINITY, .alignment = ui::Alignment::leading()}),
                           p, std::nullopt, shareCardRadius);
}

// Returns the sentence row and the bar, in that order, for the card's vertical stack. The sentence
// is one joined text, so it wraps as a whole; pieces without a colour of their own take the
// secondary colour set on the row. The quarter is fixed wording and the projection is just
// formatted here, so both have to follow the same assumption.
std::vector<ui::View> V4StatsPage::shareNudge(std::int64_t percentage, double projection) const {
    ui::Text nudge =
        ui::Text(V4Text("%@%% of your text is already dictated.").filled({std::to_string(percentage)}))
            .color(p.ink())
            .weight(ui::FontWeight::semibold) +
        ui::Text(V4Text(" Dictate a quarter of what you now type: about ")) +
        ui::Text(InterfaceText::written([&] { return V4StatsModel::durationText(projection); }))
            .color(p.acc())
            .weight(ui::FontWeight::semibold) +
        ui::Text(V4Text(" more saved each month."));
    ui::View row = ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 3},
                              {V4Font::styled(nudge, {.size = 12.5})
                                   .foreground(p.sec())
                                   .fixedSize(false, true)
                                   .accessibilityIdentifier("stats-share-text"),
                               V4HelpButton{V4Help::potential, v4, p}});
    // The geometry reader inside shareBar takes the space it is offered, so the height has to be
    // set here; the width stays that of the card.
    ui::View bar = shareBar(percentage).frame(std::nullopt, shareBarHeight).padding({10, 0, 0, 0});
    return {row, bar};
}

// Draws the track, then a hatched stretch that starts where the dictated part ends, then the
// dictated part. At 40 % of a 300-point bar the dictated part covers 0 to 120 and the hatch 120 to
// 147. The closure carries its own copies of the palette and the percentage, so it does not depend
// on the page object.
ui::View V4StatsPage::shareBar(std::int64_t percentage) const {
    return ui::GeometryReader([p = p, percentage](const ui::GeometryProxy& proxy) {
               double width = proxy.size().width;
               // A share outside 0...100 % from a damaged file still draws inside the bar.
               double dictated = std::clamp(static_cast<double>(percentage) * width / 100, 0.0, width);
               // The final clip cuts off what passes the end: at 95 % of 300 points the hatch
               // would run from 285 to 312, and at 100 % it lies wholly outside.
               return ui::ZStack(ui::Alignment::leading(),
                                 {shareBarShape().fill(p.fill()),
                                  ui::View(V4Hatch{p.mark().opacity(0.5)})
                                      .frame(shareHatchedWidth * width, shareBarHeight)
                                      .offset(dictated, 0)
                                      .accessibilityIdentifier("stats-share-hatch"),
                                  shareBarShape()
                                      .fill(p.acc())
                                      .frame(dictated, shareBarHeight)
                                      .accessibilityIdentifier("stats-share-dictated")})
                   .clipShape(shareBarShape());
           })
        .accessibilityIdentifier("stats-share-bar");
}

// The heading and the note appear even when there are no rows.
ui::View V4StatsPage::achievementsSection(const std::vector<std::vector<StatsAchievement>>& rows,
                                          const V4StatsModel& model) const {
    V4StatsMetrics k = metrics();
    std::vector<ui::View> badgeRows;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // A row has no identity of its own, so its position serves as one; badges use the
        // achievement's id.
        badgeRows.push_back(badgeRow(rows[index]).id(ui::Id(index)));
    }
    std::int64_t reached = static_cast<std::int64_t>(model.achievements.reached.size());
    return ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
        {V4Font::styled(ui::Text(InterfaceText::written([&] {
                            return uppercasedForInterface(StatsAchievements::headerText(reached).text());
                        })),
                        {.size = 12, .weight = ui::FontWeight::semibold, .tracking = 0.06})
             .foreground(p.ter())
             .padding({0, 16, 0, 0}),
         V4Font::styled(ui::Text(InterfaceText::written([&] { return model.achievementsNote().text(); })),
                        {.size = 13})
             .foreground(p.sec())
             .fixedSize(false, true)
             .padding({3, 16, k.pick(10, 12), 0}),
         ui::VStack({.spacing = k.innerGap()}, std::move(badgeRows))});
}

ui::View V4StatsPage::badgeRow(const std::vector<StatsAchievement>& row) const {
    V4StatsMetrics k = metrics();
    std::vector<ui::View> places;
    for (const StatsAchievement& achievement : row) {
        places.push_back(ui::View(V4Badge{achievement, p, k})
                             .id(ui::Id(achievement.id()))
                             .accessibilityIdentifier("badge-" + achievement.id()));
    }
    // A row of two gets one clear place that stretches like a column, so its badges do not spread
    // into the free space. The height of 0 leaves the row's height to the badges. With three or
    // more badges the loop does not run.
    for (std::size_t missing = row.size(); missing < shareBadgesPerRow; ++missing) {
        places.push_back(ui::Shape::rectangle()
                             .fill(ui::Color::clear())
                             .frame({.maxWidth = INFINITY})
                             .frame(std::nullopt, 0));
    }
    return ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = k.innerGap()}, std::move(places))
        .fixedSize(false, true);
}

} // namespace marlet
