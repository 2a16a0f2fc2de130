/*
 * Reduces a system crash report, one line of JSON followed by a JSON body, to an exception name, a
 * signal name and the crashed thread's frames that lie in the app's own image. `parse` first
 * checks that the report belongs to this app, to the given process and to a time window, and gives
 * none at the first check that fails. Only then does it build the summary, where unrecognised
 * names or frames no longer reject the report. The helpers take a pointer to a member that may be
 * null, so a missing member and one of the wrong type end alike. `toJson` writes the reduced
 * summary out.
 */
#include "diagnostics/SystemCrashSummary.hpp"

#include "diagnostics/UUIDText.hpp"

#include <cmath>
#include <memory>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace marlet {
namespace {

using platform::Json;

constexpr std::string_view bugType = "309";
constexpr std::string_view bundleIdentifier = "com.marlet";
constexpr std::string_view processName = "Marlet";
// Counts places in the thread's frame list, not frames kept: frames skipped for another image use
// it up too.
constexpr std::size_t framesExamined = 64;
constexpr double largestIndex = 4095;
constexpr double largestImageOffset = 4294967296.0;
constexpr std::size_t longestCaptureTime = 64;
// A double holds 2^63 exactly but not 2^63 - 1, which rounds up to it, so the bound is tested with
// >=.
constexpr double twoTo63 = 9223372036854775808.0;

// The system's capture-time forms, tried in this order.
constexpr const char* captureFormats[] = {
    "yyyy-MM-dd HH:mm:ss.SSSS Z",
    "yyyy-MM-dd HH:mm:ss Z",
    "yyyy-MM-dd'T'HH:mm:ss.SSSXXX",
    "yyyy-MM-dd'T'HH:mm:ssXXX",
};

// A non-empty JSON object, parsed strictly; anything else is none.
std::optional<Json> objectOf(std::string_view text) {
    auto parsed = platform::parseJson(text);
    if (!parsed || !parsed->is_object() || parsed->empty()) {
        return std::nullopt;
    }
    return std::move(*parsed);
}

bool isString(const Json* value, std::string_view expected) {
    return value != nullptr && value->is_string() && value->get_ref<const std::string&>() == expected;
}

// A JSON number (not a boolean or a string of digits), whole, finite, 0...limit and below 2^63.
std::optional<double> wholeNumber(const Json* value, double limit) {
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    // Rounds integers beyond 2^53, so the result serves for range checks; `exactWhole` goes back
    // to the JSON value for the exact number.
    double number = value->get<double>();
    if (!std::isfinite(number) || number < 0 || number >= twoTo63 || number > limit ||
        number != std::floor(number)) {
        return std::nullopt;
    }
    return number;
}

// Integers beyond 2^53 keep their exact value when the parser read them as integers.
std::uint64_t exactWhole(const Json& value, double number) {
    // `number` must be what `wholeNumber` gave for this same value: that rules out negatives and
    // keeps the cast in range. 9007199254740993 reads as 9007199254740992 in a double but comes
    // back exact here, while 4096.0 takes the cast.
    return value.is_number_unsigned() || value.is_number_integer() ? value.get<std::uint64_t>()
                                                                   : static_cast<std::uint64_t>(number);
}

// All or nothing: one item that is no object empties the result. Leaving out just that item would
// shift those after it, and the report's thread and image indices would point at the wrong ones.
std::vector<Json> objectsIn(const Json* value) {
    std::vector<Json> objects;
    if (value == nullptr || !value->is_array()) {
        return objects;
    }
    for (const auto& item : *value) {
        if (!item.is_object()) {
            return {};
        }
        objects.push_back(item);
    }
    return objects;
}

std::optional<std::string> canonicalUUID(const Json* value) {
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return canonicalUUIDText(value->get_ref<const std::string&>());
}

std::vector<SystemCrashSummary::AppFrame> framesInApp(const Json& body) {
    auto images = objectsIn(platform::jsonMember(body, "usedImages"));
    auto threads = objectsIn(platform::jsonMember(body, "threads"));
    auto faulting = wholeNumber(platform::jsonMember(body, "faultingThread"), largestIndex);
    std::vector<SystemCrashSummary::AppFrame> frames;
    // A missing or malformed thread list has size 0, so even index 0 ends here with no frames.
    if (!faulting || *faulting >= static_cast<double>(threads.size())) {
        return frames;
    }
    auto list = objectsIn(platform::jsonMember(threads[static_cast<std::size_t>(*faulting)], "frames"));
    for (std::size_t i = 0; i < list.size() && i < framesExamined; ++i) {
        auto index = wholeNumber(platform::jsonMember(list[i], "imageIndex"), largestIndex);
        if (!index || *index >= static_cast<double>(images.size())) {
            continue;
        }
        const Json& image = images[static_cast<std::size_t>(*index)];
        auto uuid = canonicalUUID(platform::jsonMember(image, "uuid"));
        const Json* offsetValue = platform::jsonMember(list[i], "imageOffset");
        auto offset = wholeNumber(offsetValue, largestImageOffset);
        if (!isString(platform::jsonMember(image, "name"), processName) || !uuid || !offset) {
            continue;
        }
        // `i` is the place in the full list, so gaps stay visible: if only the first and third
        // frames are the app's, their positions are 0 and 2. `offsetValue` can't be null here,
        // since `offset` would then be empty.
        frames.push_back({static_cast<std::int64_t>(i), *uuid, exactWhole(*offsetValue, *offset)});
    }
    return frames;
}

std::optional<platform::Date> parseWith(const char* pattern, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    // A fixed locale keeps the parse independent of the user's regional settings.
    icu::SimpleDateFormat format(icu::UnicodeString(pattern), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // A lenient parse would roll a thirteenth month over into the next year instead of failing.
    format.setLenient(false);
    // The format takes ownership of the zone. Each pattern also reads an offset from the text,
    // which then decides the instant.
    format.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    icu::ParsePosition position(0);
    UDate millis = format.parse(text, position);
    // ICU stops at the first text it can't use and still reports success, so the end position must
    // be the text's end. A failed parse returns 0, a valid date, hence the error index.
    if (position.getErrorIndex() >= 0 || position.getIndex() != text.length()) {
        return std::nullopt;
    }
    return platform::Date::fromUnix(millis / 1000.0);
}

} // namespace

std::optional<platform::Date> SystemCrashSummary::captureDate(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    auto unicode = icu::UnicodeString::fromUTF8(*text);
    // Counts code points, not UTF-16 units, and comes before a formatter is built.
    if (static_cast<std::size_t>(unicode.countChar32()) > longestCaptureTime) {
        return std::nullopt;
    }
    // The first pattern that consumes the whole text wins: a time without a fraction fails the
    // first and goes on to the second.
    for (const char* pattern : captureFormats) {
        if (auto date = parseWith(pattern, unicode)) {
            return date;
        }
    }
    return std::nullopt;
}

std::optional<SystemCrashSummary> SystemCrashSummary::parse(std::string_view report, std::int64_t pid,
                                                            platform::Date notBefore,
                                                            platform::Date notAfter) {
    auto lineEnd = report.find('\n');
    if (report.size() > maximumReportBytes || lineEnd == std::string_view::npos) {
        return std::nullopt;
    }
    auto header = objectOf(report.substr(0, lineEnd));
    if (!header || !isString(platform::jsonMember(*header, "bug_type"), bugType) ||
        !isString(platform::jsonMember(*header, "bundleID"), bundleIdentifier)) {
        return std::nullopt;
    }
    // When the line break is the report's last byte, this is empty text, which is no JSON object,
    // so the report is refused.
    auto body = objectOf(report.substr(lineEnd + 1));
    if (!body || !isString(platform::jsonMember(*body, "procName"), processName)) {
        return std::nullopt;
    }
    const Json* bundleInfo = platform::jsonMember(*body, "bundleInfo");
    if (bundleInfo == nullptr || !bundleInfo->is_object() ||
        !isString(platform::jsonMember(*bundleInfo, "CFBundleIdentifier"), bundleIdentifier)) {
        return std::nullopt;
    }
    const Json* pidValue = platform::jsonMember(*body, "pid");
    auto reportedPid = wholeNumber(pidValue, twoTo63);
    // Compared as integers, so two large ids that round to the same double stay apart. A negative
    // `pid` matches no report.
    if (!reportedPid || pid < 0 || exactWhole(*pidValue, *reportedPid) != static_cast<std::uint64_t>(pid)) {
        return std::nullopt;
    }
    const Json* capture = platform::jsonMember(*body, "captureTime");
    auto captured =
        captureDate(capture != nullptr && capture->is_string() ? std::optional(capture->get<std::string>())
                                                               : std::nullopt);
    const Json* exception = platform::jsonMember(*body, "exception");
    // Both ends of the window are inclusive.
    if (!captured || *captured < notBefore || *captured > notAfter || exception == nullptr ||
        !exception->is_object()) {
        return std::nullopt;
    }
    SystemCrashSummary summary;
    const Json* type = platform::jsonMember(*exception, "type");
    const Json* signal = platform::jsonMember(*exception, "signal");
    // A missing type, or one the table doesn't know, becomes `unknown`; the report has already
    // been accepted by this point.
    summary.exception =
        systemCrashExceptionNames.parse(type != nullptr && type->is_string() ? type->get<std::string>() : "")
            .value_or(Exception::unknown);
    summary.signal = systemCrashSignalNames
                         .parse(signal != nullptr && signal->is_string() ? signal->get<std::string>() : "")
                         .value_or(Signal::unknown);
    summary.appFrames = framesInApp(*body);
    return summary;
}

platform::Json SystemCrashSummary::toJson() const {
    // Starts as an array so that a summary without frames writes [] and not null.
    Json frames = Json::array();
    for (const auto& frame : appFrames) {
        frames.push_back({{"position", frame.position},
                          {"imageUUID", frame.imageUUID},
                          {"imageOffset", frame.imageOffset}});
    }
    return {{"exception", systemCrashExceptionNames.rawValue(exception)},
            {"signal", systemCrashSignalNames.rawValue(signal)},
            {"appFrames", frames}};
}

} // namespace marlet
