// The statistics page's day card (the month's grid with its best and quiet days) and its month chart
// (one metric over the tracked months, with its tabs and summary).
#include "common/LocalTime.hpp"
#include "common/StatsFormat.hpp"
#include "common/StatsLocale.hpp"
#include "common/StatsNumbers.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4RoundedChrome.hpp"
#include "settingswindow/stats/V4BarChart.hpp"
#include "settingswindow/stats/V4DayGrid.hpp"
#include "settingswindow/stats/V4StatsPage.hpp"
#include "stats/StatsCaptions.hpp"

#include <algorithm>
#include <array>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace marlet {
namespace {

// Shared by the day card and the month chart's card, so their corners match.
constexpr double dayCardRadius = 16;
// Opacities of the legend's squares, from faint to full; they must rise, since the squares stand
// in this order between "less" and "more".
constexpr std::array<double, 4> dayLegendSteps{0.22, 0.45, 0.7, 1.0};

// One tab of the chart. The key is what the page's metric state holds, and the tab text is what
// the reader sees. summaryLine(), chartValues() and monthCard() compare the key with "speed" and
// "words" and treat anything else as dictations, so a further metric needs a branch in each of
// them as well as a row here.
struct ChartMetric {
    const char* key;
    V4Text tab;
};
// The table is built on the first call and not at program start, so its texts do not depend on the
// order in which globals are initialised. It lives until the program ends, which keeps the
// returned reference valid.
const std::array<ChartMetric, 3>& chartMetrics() {
    static const std::array<ChartMetric, 3> metrics{
        {{"words", V4Text("Words")}, {"dict", V4Text("Dictations")}, {"speed", V4Text("Speed")}}};
    return metrics;
}

ui::View daysStyled(const InterfaceText& text, V4Font::Style style) {
    return V4Font::styled(ui::Text(text), style);
}

// Capitalises by the rules of the statistics language and not byte by byte: a month name written
// in lower case, such as French "mars", becomes "Mars", and accented first letters work too. The
// locale matters because some languages differ, as Turkish does for "i". toUTF8String appends to
// the string it is given, so that string starts empty.
std::string daysTitleCase(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toTitle(nullptr, icu::Locale(StatsLocale::language().c_str()));
    std::string result;
    return unicode.toUTF8String(result);
}

// The format's one place is the speed.
std::string daysCharactersPerMinute(const V4Text& format, std::int64_t speed) {
    return format.filled({V4StatsModel::numberText(speed)}).resolved();
}

} // namespace

ui::View V4StatsPage::dayCard(const V4StatsModel& model) const {
    V4StatsMetrics k = metrics();
    return v4RoundedChrome(ui::HStack({.spacing = k.daySpacing()}, dayCardContent(model))
                               .padding({k.cardPadV(), k.cardPadH(), k.cardPadV(), k.cardPadH()}),
                           p, std::nullopt, dayCardRadius);
}

// The grid column keeps its natural size, and the tiles beside it stretch over the remaining
// width. Without fixedSize() the two would compete for the space.
std::vector<ui::View> V4StatsPage::dayCardContent(const V4StatsModel& model) const {
    V4StatsMetrics k = metrics();
    return {ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, {dayColumn(model)})
                .fixedSize(),
            ui::VStack({.spacing = k.tilesSpacing()}, dayTiles(model)).frame({.maxWidth = INFINITY})};
}

ui::View V4StatsPage::dayColumn(const V4StatsModel& model) const {
    V4StatsMetrics k = metrics();
    // The month opens the heading, as in "March by day", hence the title case.
    const V4Text header = V4Text("%@ by day").filled({daysTitleCase(StatsFormat::monthName(model.month))});
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                      {daysStyled(header, {.size = 13.5, .weight = ui::FontWeight::semibold}),
                       ui::View(V4DayGrid{model.days, model.month, p, k.dayTile(), k.dayGap(), k.dayRadius()})
                           .padding({k.innerGap(), 0, 0, 0}),
                       dayLegend()});
}

// The squares use the palette's second accent at each step's opacity, 10 points wide and high,
// between the two words. They all carry the same accessibility identifier, so a lookup by it finds
// four.
ui::View V4StatsPage::dayLegend() const {
    std::vector<ui::View> children;
    children.push_back(daysStyled(V4Text("less"), {.size = 12}).foreground(p.ter()));
    for (double step : dayLegendSteps) {
        children.push_back(ui::Shape::roundedRectangle(3, ui::CornerStyle::continuous)
                               .fill(p.acc2().opacity(step))
                               .frame(10, 10)
                               .accessibilityIdentifier("stats-legend-step"));
    }
    children.push_back(daysStyled(V4Text("more"), {.size = 12}).foreground(p.ter()));
    return ui::HStack({.spacing = 3}, std::move(children)).padding({8, 0, 0, 0});
}

// One or two tiles: a month without a best day shows only the count of days on air, which then has
// the column to itself.
std::vector<ui::View> V4StatsPage::dayTiles(const V4StatsModel& model) const {
    std::vector<ui::View> tiles;
    if (model.days.best) {
        tiles.push_back(dayTile(V4Text("Chattiest day"),
                                InterfaceText::written([day = model.days.best->day, month = model.month] {
                                    return StatsLocale::dayMonth(day, month);
                                }),
                                InterfaceText::written([seconds = model.days.best->seconds] {
                                    return StatsCaptions::bestDay(seconds);
                                })));
    }
    // Active days out of the days counted so far, for example "12 of 20". The caption below them
    // also depends on whether the month is still running.
    const V4Text onAir =
        V4Text("%@ of %@")
            .filled({std::to_string(model.days.activeDays), std::to_string(model.days.countedDays())});
    tiles.push_back(
        dayTile(V4Text("Days on air"), onAir, StatsCaptions::quiet(model.days, model.isCurrentMonth)));
    return tiles;
}

// The frame comes after the padding and before the background, so the fill covers the full width
// and not just the text. The detail may wrap over several lines, and the tile grows with it.
ui::View V4StatsPage::dayTile(const InterfaceText& title, const InterfaceText& value,
                              const InterfaceText& detail) const {
    V4StatsMetrics k = metrics();
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                      {daysStyled(title, {.size = 12}).foreground(p.ter()),
                       daysStyled(value, {.size = k.tileValue(), .weight = ui::FontWeight::bold}),
                       daysStyled(detail, {.size = 12})
                           .foreground(p.sec())
                           .padding({2, 0, 0, 0})
                           .fixedSize(false, true)})
        .padding({k.innerGap(), k.benefitPadV(), k.innerGap(), k.benefitPadV()})
        .frame({.maxWidth = INFINITY, .alignment = ui::Alignment::leading()})
        .background(ui::Shape::roundedRectangle(k.ringUnit(), ui::CornerStyle::continuous).fill(p.fill()));
}

// Values, labels and month numbers are parallel lists matched by position. The values must
// therefore come from chartValues() for the same model, which also adds one entry per tracked
// month in the same order.
V4BarChart V4StatsPage::barChart(const V4StatsModel& model, std::vector<double> values, const V4Palette& p) {
    std::vector<std::string> labels;
    std::vector<int> months;
    for (const MonthlyStatsSnapshot::TrackedMonth& month : model.months) {
        // "%m" gives two digits, and std::stoi reads them as decimal, so "08" becomes 8. The
        // number has to be added before the label is made, because the label looks at
        // months.back() to decide whether it needs the year.
        months.push_back(std::stoi(LocalTime::format(month.date, "%m")));
        labels.push_back(StatsFormat::shortMonthName(month.date) +
                         (months.back() == 1 ? " " + LocalTime::format(month.date, "%Y") : std::string()));
    }
    return V4BarChart{std::move(values), std::move(labels), p, std::move(months)};
}

// A month without a typing speed still gets a value, 0, so that the list stays as long as
// model.months and the bars keep their places. A metric name that is neither "speed" nor "words"
// yields the dictation counts.
std::vector<double> V4StatsPage::chartValues(const V4StatsModel& model, std::string_view metric) {
    std::vector<double> values;
    for (const MonthlyStatsSnapshot::TrackedMonth& month : model.months) {
        const MonthlyStatsMonth& record = month.record;
        if (metric == "speed") {
            values.push_back(static_cast<double>(record.shownTypingSpeed().value_or(0)));
        } else if (metric == "words") {
            values.push_back(static_cast<double>(record.dictatedWords));
        } else {
            values.push_back(static_cast<double>(record.dictations));
        }
    }
    return values;
}

std::string V4StatsPage::monthComparison(std::optional<double> previous,
                                         std::optional<platform::Date> previousMonth, double current) {
    // Written as a negated "greater than", the test also turns away a value that is not a number,
    // besides zero and negative ones. It comes first because the lines below read both optionals.
    if (!previous || !(*previous > 0) || !previousMonth) {
        return {};
    }
    std::string grouped = V4StatsModel::numberText(StatsNumbers::truncated(*previous));
    // Only a strictly larger current count earns the "already more" wording: 1,500 after 1,200
    // does, while 1,200 after 1,200 falls through to the neutral form. The comparison uses the
    // full values; only the printed number is truncated.
    if (*previous < current) {
        return V4Text(", already more than all of %@ (%@)")
            .filled({StatsFormat::monthName(*previousMonth), grouped})
            .resolved();
    }
    return V4Text(", %@: %@")
        .filled({V4Text::monthIn(*previousMonth, StatsLocale::englishMonthName(*previousMonth)), grouped})
        .resolved();
}

// The last chart value belongs to the shown month, so the line and the chart's final bar start
// from the same number. Speed returns early with its own sentence, words compares with the month
// before, and any other metric gives an average per day.
ui::Text V4StatsPage::summaryLine(const V4StatsModel& model, std::string_view metric) const {
    std::vector<double> values = chartValues(model, metric);
    // A count from a damaged file reads as none rather than as a negative number.
    double w = values.empty() ? 0 : std::max(0.0, values.back());
    std::int64_t current = StatsNumbers::truncated(w);
    auto emphasised = [&](const InterfaceText& text) {
        return ui::Text(text).color(p.acc()).weight(ui::FontWeight::semibold);
    };
    const MonthlyStatsMonth& record = model.record;
    if (metric == "speed") {
        // Starts as a line without runs, since one of the two branches below always replaces it.
        ui::Text line = ui::Text::verbatim(std::vector<ui::TextRun>{});
        if (std::optional<std::int64_t> speed = record.shownTypingSpeed()) {
            line = ui::Text(V4Text("By hand: ")) + emphasised(InterfaceText::written([speed = *speed] {
                       return daysCharactersPerMinute(V4Text("%@ characters/min"), speed);
                   }));
        } else {
            line = ui::Text(V4Text("Speed appears once you\u2019ve typed a bit"));
        }
        // Added whether or not a typing speed was found, so it can follow either of the two
        // sentences above.
        if (std::optional<std::int64_t> voice = record.voiceCharactersPerMinute()) {
            line = line + ui::Text(InterfaceText::written([voice = *voice] {
                       return daysCharactersPerMinute(V4Text(", by voice: %@ characters/min"), voice);
                   }));
        }
        return line;
    }
    std::int64_t elapsed = model.days.countedDays();
    if (metric == "words") {
        std::optional<double> previous;
        std::optional<platform::Date> previousMonth;
        // The second to last entry is the month before the shown one: with 900, 1,200 and 1,500
        // the line reports 1,500 and compares it with 1,200. A single tracked month leaves both
        // optionals empty, and monthComparison() then adds nothing.
        if (values.size() >= 2) {
            previous = values[values.size() - 2];
        }
        if (model.months.size() >= 2) {
            previousMonth = model.months[model.months.size() - 2].date;
        }
        const V4Text days =
            V4Text("%@ %@ \u2014 ").filled({std::to_string(elapsed), V4Text::plural(elapsed, "day", "days")});
        const InterfaceText count =
            InterfaceText::written([current] { return V4StatsModel::numberText(current); });
        return ui::Text(days) + emphasised(count) +
               ui::Text(InterfaceText::written([&] { return monthComparison(previous, previousMonth, w); }));
    }
    // Zero or one counted day divides by 1, which rules out a division by zero. With 46 dictations
    // over 10 days the average is 4.6 and shows as 5.
    double divisor = elapsed >= 2 ? static_cast<double>(elapsed) : 1.0;
    const V4Text average = V4Text(" %@ \u00B7 %@ a day on average")
                               .filled({V4Text::plural(current, "dictation", "dictations"),
                                        std::to_string(StatsNumbers::rounded(w / divisor))});
    return emphasised(InterfaceText::written([current] { return V4StatsModel::numberText(current); })) +
           ui::Text(average);
}

ui::View V4StatsPage::monthCard(const V4StatsModel& model, ui::State<std::string> metric) const {
    V4StatsMetrics k = metrics();
    const std::string& key = metric.get();
    // Title, summary and bars are all derived from the one key read above, so they change together
    // when a tab is pressed.
    ui::View chart = monthChart(key == "speed", key == "words", summaryLine(model, key),
                                chartValues(model, key), model, metric);
    return v4RoundedChrome(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, {chart})
                               .padding({k.chartTop(), k.cardPadH(), k.innerGap(), k.cardPadH()}),
                           p, std::nullopt, dayCardRadius);
}

ui::View V4StatsPage::monthChart(bool isSpeed, bool isWords, ui::Text summary, std::vector<double> values,
                                 const V4StatsModel& model, ui::State<std::string> metric) const {
    V4StatsMetrics k = metrics();
    const V4Text title = isSpeed   ? V4Text("Typing speed by month")
                         : isWords ? V4Text("Dictated words by month")
                                   : V4Text("Dictations by month");
    std::vector<ui::View> children;
    children.push_back(daysStyled(title, {.size = 13.5, .weight = ui::FontWeight::semibold}));
    // The summary arrives as finished runs, some with their own colour and weight, so it is styled
    // as a text here and not passed through daysStyled(), which takes an InterfaceText.
    children.push_back(V4Font::styled(summary, {.size = 12})
                           .foreground(p.sec())
                           .padding({1, 0, 0, 0})
                           .accessibilityIdentifier("stats-chart-summary"));
    // The note about pauses concerns how speed is measured, so the other two metrics leave it out
    // and their card is shorter by that line.
    if (isSpeed) {
        children.push_back(
            daysStyled(V4Text("Pauses over 1 s don\u2019t count here; in \u201CHow we count\u201D, "
                              "pauses of 5 s or longer"),
                       {.size = 12})
                .foreground(p.ter()));
    }
    children.push_back(metricTabs(metric));
    // Only the height is fixed; the width is left open for the chart to fill the card.
    children.push_back(ui::View(barChart(model, std::move(values), p))
                           .frame(std::nullopt, k.chartHeight())
                           .accessibilityIdentifier("stats-chart"));
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(children));
}

ui::View V4StatsPage::metricTabs(ui::State<std::string> metric) const {
    std::vector<ui::View> tabs;
    for (const ChartMetric& each : chartMetrics()) {
        tabs.push_back(metricTab(each.tab, each.key, metric));
    }
    // The empty spacer takes the rest of the row, which keeps the tabs together at the left.
    tabs.push_back(ui::Spacer(0));
    // The 1 point line comes first in the stack, so it lies behind the tabs, and both align at the
    // bottom. The selected tab's 2 point bar therefore covers its stretch of the line.
    return ui::ZStack(ui::Alignment::bottom(), {ui::Shape::rectangle().fill(p.line()).frame(std::nullopt, 1),
                                                ui::HStack({.spacing = 16}, tabs)})
        .padding({10, 0, 4, 0});
}

// Selection is read from the shared metric state, so at most one tab is marked, and none if the
// state holds a key without a tab. The bar is an overlay and takes no room in the layout;
// unselected tabs carry a clear one.
ui::View V4StatsPage::metricTab(const InterfaceText& title, const std::string& key,
                                ui::State<std::string> metric) const {
    bool selected = metric.get() == key;
    ui::View label =
        daysStyled(title,
                   {.size = 12.5, .weight = selected ? ui::FontWeight::semibold : ui::FontWeight::regular})
            .foreground(selected ? p.ink() : p.sec())
            .padding({4, 0, 9, 0})
            .overlay(
                ui::Shape::rectangle().fill(selected ? p.acc() : ui::Color::clear()).frame(std::nullopt, 2),
                ui::Alignment::bottom());
    // The action keeps its own copy of the key, because the parameter is a reference that ends
    // with this call. Setting the state makes the page draw the card for the new metric.
    return ui::Button(label, [metric, key] { metric.set(key); }).accessibilityIdentifier("stats-tab-" + key);
}

} // namespace marlet
