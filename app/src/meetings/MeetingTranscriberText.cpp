/*
 * Formats dates, durations and time stamps for the transcript, and works out a recording's length
 * from its file size.
 */
#include "meetings/MeetingTranscriberText.hpp"

#include "common/Localization.hpp"
#include "common/TimeOfDay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace marlet::MeetingTranscriber {

std::string dateText(platform::Date date) {
    return TimeOfDay::text(date, TimeOfDay::Day::fullDate);
}

std::string durationText(double seconds) {
    // Rounds to the nearest minute: 29 s gives 0 and is shown in seconds, 30 s gives 1 minute, and
    // 3570 s gives 60, shown as 1 hour 00 minutes.
    double minutes = std::round(seconds / 60);
    if (minutes <= 0) {
        return Localization::format("meeting.md.seconds", "%d с",
                                    {static_cast<std::int64_t>(std::trunc(std::max(seconds, -9e18)))});
    }
    // The cap keeps the conversion within the integer's range.
    auto whole = static_cast<std::int64_t>(std::min(minutes, 9e15));
    if (whole > 59) {
        return Localization::format("meeting.md.hours", "%d ч %02d мин", {whole / 60, whole % 60});
    }
    return Localization::format("meeting.md.minutes", "%d мин", {whole});
}

std::string stampText(double seconds) {
    // Fractions are cut, not rounded: 754.9 gives "12:34", and 3725 gives "1:02:05".
    auto whole = static_cast<long long>(std::trunc(seconds));
    char text[48];
    if (whole < 3600) {
        std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, (whole % 3600) / 60, whole % 60);
    }
    return text;
}

double wavSecondsOfSize(std::uintmax_t bytes) {
    // A crash can leave half a sample at the end: only whole frames count.
    return bytes >= 45 ? static_cast<double>((bytes - 44) / 2) / 16000.0 : 0;
}

double wavSeconds(const std::filesystem::path& file) {
    std::error_code error;
    // The overload with an error code does not throw, so a missing file simply measures 0.
    auto size = std::filesystem::file_size(file, error);
    return error ? 0 : wavSecondsOfSize(size);
}

} // namespace marlet::MeetingTranscriber
