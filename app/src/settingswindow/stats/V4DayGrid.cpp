/*
 * Builds the month's calendar as rows of seven squares under a row of weekday names. The names are
 * rotated to the calendar's first weekday, and blank squares push the first day into its column,
 * so both must follow the same first weekday. Each square's shade comes from the day's level
 * against the month's best day, and its tooltip from the same cell.
 */
#include "settingswindow/stats/V4DayGrid.hpp"

#include "common/Localization.hpp"
#include "common/StatsDuration.hpp"
#include "common/StatsLocale.hpp"
#include "design/V4Font.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Formatters.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

#include <algorithm>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace marlet {
namespace {

// The first two letters of a weekday name without its dots, the first upper-cased.
std::string dayGridLabel(const std::string& symbol, const icu::Locale& locale) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(symbol);
    text.findAndReplace(".", "");
    // Counts in code points, so a letter made of two UTF-16 units is not cut in half, and stops at
    // the end of a shorter name. "mon." loses its dot and becomes "Mo".
    int32_t end = text.moveIndex32(0, 2);
    icu::UnicodeString first = text.tempSubStringBetween(0, text.moveIndex32(0, 1));
    icu::UnicodeString rest = text.tempSubStringBetween(text.moveIndex32(0, 1), end);
    first.toUpper(locale);
    rest.toLower(locale);
    std::string result;
    return (first + rest).toUTF8String(result);
}

} // namespace

std::vector<std::string> V4DayGrid::weekdaySymbols() {
    return weekdaySymbols(platform::DateFormatter::shortStandaloneWeekdaySymbols(StatsLocale::language()),
                          platform::Calendar::current().firstWeekday());
}

std::vector<std::string> V4DayGrid::weekdaySymbols(std::vector<std::string> sundayFirst, int firstWeekday) {
    // Anything but seven names gives no labels at all, since a partial row would put names over
    // the wrong columns.
    if (sundayFirst.size() != 7) {
        return {};
    }
    icu::Locale locale(StatsLocale::language().c_str());
    std::vector<std::string> labels;
    for (const std::string& symbol : sundayFirst) {
        labels.push_back(dayGridLabel(symbol, locale));
    }
    // Weekdays count from 1 for Sunday: a first weekday of 2 brings index 1 to the front, so the
    // row starts with Monday and ends with Sunday. The clamp keeps the rotation point inside the
    // list.
    std::ranges::rotate(labels, labels.begin() + std::clamp(firstWeekday - 1, 0, 6));
    return labels;
}

// A future day gets no text, because "without dictation" would be untrue of a day still to come.
std::string V4DayGrid::tooltip(const StatsMonthDays::Cell& cell) const {
    if (cell.future) {
        return {};
    }
    std::string date = StatsLocale::dayMonth(cell.day, month);
    if (cell.savedSeconds > 0) {
        return Localization::format("stats.days.tip", "%1$@: сэкономлено %2$@",
                                    {date, StatsDuration::compact(cell.savedSeconds)});
    }
    return Localization::format("stats.days.tip.quiet", "%@: без диктовки", {date});
}

ui::View V4DayGrid::body() const {
    std::vector<ui::View> rows;
    std::vector<ui::View> header;
    for (const std::string& symbol : weekdaySymbols()) {
        // The weekday names are read in the interface language as the grid is built.
        header.push_back(V4Font::styled(ui::Text::verbatim(symbol).color(p.ter()), {.size = 12})
                             .frame(tile, 13, ui::Alignment::top()));
    }
    // Uses the same gap as the week rows, and its cells are as wide as a tile, so the names stay
    // above their columns.
    rows.push_back(ui::HStack({.spacing = gap}, std::move(header)));

    double maximum = days.best ? days.best->seconds : 0;
    std::vector<ui::View> week;
    auto closeWeek = [&] {
        rows.push_back(ui::HStack({.spacing = gap}, std::move(week)));
        // A moved-from vector holds no promised content, so it is cleared before the next week
        // goes in.
        week.clear();
    };
    for (std::int64_t blank = 0; blank < days.leadingBlanks; ++blank) {
        week.push_back(ui::Shape::rectangle().fill(ui::Color::clear()).frame(tile, tile));
    }
    for (const auto& cell : days.cells) {
        // A full row is closed only when another day arrives, so the loop leaves the last row
        // open. With 3 blanks and 30 days it closes four rows of 7 and leaves 5 squares for the
        // check after it.
        if (week.size() == 7) {
            closeWeek();
        }
        ui::Shape square = ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous);
        double level = StatsMonthDays::level(cell, maximum);
        ui::View body = cell.future ? square.strokeBorder(p.line(), {.lineWidth = 1, .dash = {3, 2}})
                        : level > 0 ? square.fill(p.acc2().opacity(level))
                                    : square.fill(p.fill());
        body = body.frame(tile, tile);
        if (cell.today) {
            // The ring for today sits 3.5 points outside the square through negative padding, and
            // its radius grows by as much so that the curves stay parallel. As an overlay it
            // leaves the tile's size, and so the grid, unchanged.
            body = body.overlay(ui::Shape::roundedRectangle(radius + 3.5, ui::CornerStyle::continuous)
                                    .strokeBorder(p.acc(), {.lineWidth = 1.5})
                                    .padding(-3.5));
        }
        week.push_back(body.help(tooltip(cell)).accessibilityIdentifier("day-" + std::to_string(cell.day)));
    }
    if (!week.empty()) {
        closeWeek();
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = gap}, std::move(rows));
}

} // namespace marlet
