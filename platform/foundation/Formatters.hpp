#pragma once

#include "platform/foundation/Calendar.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

// Dates as text in a locale ("ru_RU", "en"), in the time zone of a calendar: a fixed pattern
// ("MMMM") or the locale's own arrangement of a template's fields ("LLLL yyyy" gives "März 2025" in
// German). Any thread.
class DateFormatter {
public:
    // How the person's clock counts the hours: as the locale does, unless the system's settings force
    // a 12-hour or a 24-hour clock (`force12HourKey`, `force24HourKey` of the global defaults).
    enum class HourCycle { locale, twelve, twentyFour };
    static constexpr std::string_view force12HourKey = "AppleICUForce12HourTime";
    static constexpr std::string_view force24HourKey = "AppleICUForce24HourTime";
    static HourCycle personsHourCycle();

    static DateFormatter fixed(std::string_view localeIdentifier, std::string_view pattern,
                               const Calendar& calendar);
    // A "j" of the template is the hour of the person's clock ("jmm": "14:07" or "2:07 PM").
    static DateFormatter fromTemplate(std::string_view localeIdentifier, std::string_view skeleton,
                                      const Calendar& calendar);

    // The empty text when the locale or the pattern cannot be used.
    std::string string(Date date) const;
    const std::string& pattern() const { return pattern_; }

    // The locale's short stand-alone weekday names ("Sun", "Mon"), Sunday first; empty when the
    // locale gives none.
    static std::vector<std::string> shortStandaloneWeekdaySymbols(std::string_view localeIdentifier);

private:
    DateFormatter(std::string locale, std::string pattern, std::string timeZone)
        : locale_(std::move(locale)), pattern_(std::move(pattern)), timeZone_(std::move(timeZone)) {}

    std::string locale_;
    std::string pattern_;
    std::string timeZone_;
};

// Numbers as text in a locale: decimal with the locale's grouping, or percent (1.0 is 100 %), with
// optional bounds on the fraction digits. None when the formatter gives nothing.
struct NumberFormatter {
    enum class Style { decimal, percent };

    std::string localeIdentifier;
    Style style = Style::decimal;
    std::optional<int> minimumFractionDigits;
    std::optional<int> maximumFractionDigits;

    static NumberFormatter decimal(std::string_view locale) {
        return {std::string(locale), Style::decimal, {}, {}};
    }
    // Whole percents.
    static NumberFormatter percent(std::string_view locale) {
        return {std::string(locale), Style::percent, {}, 0};
    }
    // Exactly `digits` fraction digits.
    static NumberFormatter fixed(std::string_view locale, int digits) {
        return {std::string(locale), Style::decimal, digits, digits};
    }

    std::optional<std::string> string(double value) const;
    std::optional<std::string> string(std::int64_t value) const;
};

} // namespace marlet::platform
