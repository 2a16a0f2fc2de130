/*
 * Converts between instants and civil dates in one time zone, with ICU supplying the offsets and
 * std::chrono the day arithmetic. An instant gets its zone offset added and is cut to whole days
 * to give a date; a civil date becomes local milliseconds from which the matching offset is
 * subtracted. Month arithmetic goes through monthStart(), which carries months across years and
 * limits the range. Copies of a Calendar share one constant Zone, while the first weekday belongs
 * to each copy.
 */
#include "platform/foundation/Calendar.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unicode/basictz.h>
#include <unicode/timezone.h>

namespace marlet::platform {

// Owns the ICU zone together with its identifier as UTF-8, so that timeZone() can return a
// reference. It is held as const and shared between calendar copies.
struct Calendar::Zone {
    std::unique_ptr<icu::TimeZone> zone;
    std::string name;

    explicit Zone(icu::TimeZone* made) : zone(made) {
        icu::UnicodeString id;
        zone->getID(id);
        id.toUTF8String(name);
    }

    // Milliseconds to add to universal time for local time at `unixMilliseconds`.
    double offsetAt(double unixMilliseconds) const {
        std::int32_t raw = 0;
        std::int32_t daylight = 0;
        UErrorCode status = U_ZERO_ERROR;
        // False marks the time as universal. If ICU reports a failure the offset is 0, so the
        // calendar then behaves as UTC.
        zone->getOffset(unixMilliseconds, false, raw, daylight, status);
        return U_SUCCESS(status) ? raw + daylight : 0;
    }

    // The same for a local wall time. A wall time skipped by a clock change takes the offset from
    // before it (so it lands after the change), a repeated one its first occurrence.
    double offsetFromLocal(double localMilliseconds) const {
        std::int32_t raw = 0;
        std::int32_t daylight = 0;
        UErrorCode status = U_ZERO_ERROR;
        // Only BasicTimeZone lets the caller choose how skipped and repeated times resolve. When
        // clocks go from UTC-5 to UTC-4 at 02:00, the skipped 02:30 takes -5 h, becomes 07:30 UTC
        // and reads as 03:30 local. In autumn a repeated 01:30 takes the earlier -4 h and becomes
        // 05:30 UTC.
        if (const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(zone.get())) {
            basic->getOffsetFromLocal(localMilliseconds, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, raw,
                                      daylight, status);
        } else {
            // True marks the time as local wall time; how a skipped or repeated time resolves is
            // then left to ICU.
            zone->getOffset(localMilliseconds, true, raw, daylight, status);
        }
        return U_SUCCESS(status) ? raw + daylight : 0;
    }
};

namespace {

// Every civil day is treated as this long in local milliseconds; clock changes enter through the
// zone offsets alone.
constexpr double millisecondsPerDay = 86400000.0;
// The years std::chrono's civil calendar holds.
constexpr std::int64_t firstYear = -32767;
constexpr std::int64_t lastYear = 32767;
// Their first and last days, counted from 1970-01-01.
constexpr double firstDay =
    std::chrono::sys_days{std::chrono::year{firstYear} / 1 / 1}.time_since_epoch().count();
constexpr double lastDay =
    std::chrono::sys_days{std::chrono::year{lastYear} / 12 / 31}.time_since_epoch().count();

} // namespace

// ICU answers an unknown identifier with its unknown zone, which has no offset from GMT, and not
// with null, so Zone can use the pointer unchecked.
Calendar::Calendar(std::string_view timeZone) {
    auto id = icu::UnicodeString::fromUTF8(
        icu::StringPiece(timeZone.data(), static_cast<int32_t>(timeZone.size())));
    zone_ = std::make_shared<const Zone>(icu::TimeZone::createTimeZone(id));
}

namespace {

// TZ decides when it is set, and the host's zone otherwise. A leading colon is dropped, and a
// value that is then empty, such as ":", means UTC.
Calendar currentZone() {
    auto variable = Environment::current().value("TZ");
    if (!variable) {
        std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
        icu::UnicodeString id;
        host->getID(id);
        std::string name;
        return Calendar(id.toUTF8String(name));
    }
    std::string_view name = *variable;
    if (name.starts_with(':')) {
        name.remove_prefix(1);
    }
    return Calendar(name.empty() ? "UTC" : name);
}

// The person's first weekday of the Gregorian calendar, as the system keeps it per calendar.
int settingFirstWeekday() {
    // Defaults are consulted only when a Platform exists; without one the answer is 1, Sunday.
    if (!Platform::exists()) {
        return 1;
    }
    auto perCalendar = Defaults::standard().dictionary(Calendar::firstWeekdayKey);
    if (!perCalendar) {
        return 1;
    }
    auto found = perCalendar->find("gregorian");
    if (found == perCalendar->end()) {
        return 1;
    }
    // A value that is no integer or lies outside 1 to 7 counts as unset.
    std::optional<std::int64_t> weekday = found->second.asInt();
    return weekday && *weekday >= 1 && *weekday <= 7 ? static_cast<int>(*weekday) : 1;
}

} // namespace

Calendar Calendar::current() {
    return currentZone().withFirstWeekday(settingFirstWeekday());
}

// The original is left alone. An out-of-range weekday becomes 1, so firstWeekday_ set here stays
// within 1 to 7.
Calendar Calendar::withFirstWeekday(int weekday) const {
    Calendar copy = *this;
    copy.firstWeekday_ = weekday >= 1 && weekday <= 7 ? weekday : 1;
    return copy;
}

const std::string& Calendar::timeZone() const {
    return zone_->name;
}

Calendar::Components Calendar::components(Date date) const {
    double unixMilliseconds = date.unix() * 1000.0;
    // Days are counted with floor, not by truncation: one second before 1970 in UTC is -1000 ms,
    // which floors to day -1, 1969-12-31, where truncation would give day 0.
    double local = unixMilliseconds + zone_->offsetAt(unixMilliseconds);
    // Instants beyond the calendar's years take its first or last day; one that is no number, 1970-01-01.
    double wholeDays = std::clamp(std::floor(local / millisecondsPerDay), firstDay, lastDay);
    // The clamp turns infinities into the first or last day but lets NaN through, and converting
    // NaN to an integer is undefined, hence the test before the cast.
    std::chrono::sys_days days{std::chrono::days{std::isnan(wholeDays) ? 0 : static_cast<long>(wholeDays)}};
    std::chrono::year_month_day civil{days};
    return Components{static_cast<int>(civil.year()), static_cast<int>(static_cast<unsigned>(civil.month())),
                      static_cast<int>(static_cast<unsigned>(civil.day()))};
}

// The month may lie outside 1 to 12 and is carried into the year. Both arguments are bounded
// first, so the sum below cannot overflow, and the carried year is checked again because a valid
// year can be pushed out of range.
std::optional<Date> Calendar::monthStart(std::int64_t year, std::int64_t month) const {
    constexpr std::int64_t monthLimit = lastYear * 12;
    if (year < firstYear || year > lastYear || month < -monthLimit || month > monthLimit) {
        return std::nullopt;
    }
    // Months are counted from zero and divided rounding down. Year 2024, month 0 gives 24287, so
    // year 2023 and month 12. Year 0, month 0 gives -1, so year -1 and month 12; plain division
    // would give year 0 and an invalid month.
    std::int64_t monthsFromZero = year * 12 + (month - 1);
    std::int64_t carriedYear = monthsFromZero >= 0 ? monthsFromZero / 12 : -((-monthsFromZero + 11) / 12);
    std::int64_t carriedMonth = monthsFromZero - carriedYear * 12 + 1;
    if (carriedYear < firstYear || carriedYear > lastYear) {
        return std::nullopt;
    }
    std::chrono::year_month_day civil{std::chrono::year{static_cast<int>(carriedYear)},
                                      std::chrono::month{static_cast<unsigned>(carriedMonth)},
                                      std::chrono::day{1}};
    // The date's midnight is first counted as if it were UTC, then shifted by the zone. Where a
    // clock change skips midnight, the result is the first moment after the gap, for example
    // 01:00.
    double localMilliseconds = std::chrono::sys_days{civil}.time_since_epoch().count() * millisecondsPerDay;
    double unixMilliseconds = localMilliseconds - zone_->offsetFromLocal(localMilliseconds);
    return Date::fromUnix(unixMilliseconds / 1000.0);
}

// Runs from 1 for Sunday to 7 for Saturday, whatever the first weekday is. 1970-01-01 is a
// Thursday, encoded as 4, and gives 5. Instants out of range use the day that components() limits
// them to.
int Calendar::weekday(Date date) const {
    Components parts = components(date);
    std::chrono::year_month_day civil{std::chrono::year{static_cast<int>(parts.year)},
                                      std::chrono::month{static_cast<unsigned>(parts.month)},
                                      std::chrono::day{static_cast<unsigned>(parts.day)}};
    return static_cast<int>(std::chrono::weekday{std::chrono::sys_days{civil}}.c_encoding()) + 1;
}

// Unlike monthStart(), this does not carry: a month outside 1 to 12 gives nothing. February 2024
// gives 29.
std::optional<int> Calendar::daysInMonth(std::int64_t year, int month) const {
    if (month < 1 || month > 12 || year < firstYear || year > lastYear) {
        return std::nullopt;
    }
    std::chrono::year_month_day_last last{std::chrono::year{static_cast<int>(year)} /
                                          std::chrono::month{static_cast<unsigned>(month)} /
                                          std::chrono::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

// Keeps the local time of day and shortens the day to the target month's length: 31 January 2024
// at 10:00 plus one month is 29 February at 10:00. It gives nothing when the target month is out
// of range.
std::optional<Date> Calendar::addingMonths(Date date, std::int64_t months) const {
    // The bound is the whole span of supported years, which also keeps the addition to parts.month
    // from overflowing.
    constexpr std::int64_t monthLimit = (lastYear - firstYear + 1) * 12;
    if (months < -monthLimit || months > monthLimit) {
        return std::nullopt;
    }
    Components parts = components(date);
    std::optional<Date> start = monthStart(parts.year, parts.month);
    std::optional<Date> target = monthStart(parts.year, parts.month + months);
    if (!start || !target) {
        return std::nullopt;
    }
    // Read back from the instant because parts.month + months may have been carried into another
    // year.
    Components targetParts = components(*target);
    std::optional<int> length = daysInMonth(targetParts.year, targetParts.month);
    if (!length) {
        return std::nullopt;
    }
    double unixMilliseconds = date.unix() * 1000.0;
    // Time since local midnight: local time less the month's first midnight and the days before
    // this one. For 31 January at 10:00 that is 30 days 10 h less 30 days, so 10 h. The month's
    // start is floored to a whole day because it can fall after midnight where a clock change
    // skips it.
    double intoDay =
        unixMilliseconds + zone_->offsetAt(unixMilliseconds) -
        std::floor((start->unix() * 1000.0 + zone_->offsetAt(start->unix() * 1000.0)) / millisecondsPerDay) *
            millisecondsPerDay -
        (parts.day - 1) * millisecondsPerDay;
    // Rebuilds the wall time in the target month. With day 31 and a length of 29, 28 days and the
    // 10 h are added to 1 February's midnight.
    double local = std::floor((target->unix() * 1000.0 + zone_->offsetAt(target->unix() * 1000.0)) /
                              millisecondsPerDay) *
                       millisecondsPerDay +
                   (std::min(parts.day, *length) - 1) * millisecondsPerDay + intoDay;
    // The offset is looked up anew for the target's wall time, since daylight saving may differ
    // between the two months; a time skipped there moves past the gap.
    return Date::fromUnix((local - zone_->offsetFromLocal(local)) / 1000.0);
}

} // namespace marlet::platform
