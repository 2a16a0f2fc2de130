/*
 * Feeds SystemCrashSummary::parse crash reports built in memory and checks which are accepted and
 * which stack frames survive. header() and body() build a fresh valid report on each call, so a
 * test can alter one part without touching the next case; parsed() joins the two and supplies the
 * expected pid and time window. A report that belongs to another app, process or time gives no
 * summary at all, while a bad frame or an unknown text only leaves a gap in the summary.
 * captureDate is also tested on its own.
 */
#include "diagnostics/SystemCrashSummary.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Date;
using platform::Json;
using Summary = SystemCrashSummary;

constexpr std::int64_t pid = 4242;
// Upper case on purpose: the summary is expected to carry it in lower case.
const std::string appUUID = "0A1B2C3D-4E5F-6789-ABCD-EF0123456789";
// 2024-05-01 10:00:00 UTC
const Date captured = Date::fromUnix(1714557600);

Json header() {
    return {{"bug_type", "309"}, {"bundleID", "com.marlet"}};
}

// Both images share one UUID, so the app's frame cannot be told from the library's by UUID. The
// capture time, 12:00 at +0200, is 10:00 UTC and equals `captured`.
Json body() {
    Json frames = Json::array();
    frames.push_back({{"imageIndex", 1}, {"imageOffset", 100}}); // a system library
    frames.push_back({{"imageIndex", 0}, {"imageOffset", 4096}});
    return {
        {"procName", "Marlet"},
        {"bundleInfo", {{"CFBundleIdentifier", "com.marlet"}}},
        {"pid", pid},
        {"captureTime", "2024-05-01 12:00:00.0000 +0200"},
        {"exception", {{"type", "EXC_BAD_ACCESS"}, {"signal", "SIGSEGV"}}},
        {"usedImages", {{{"name", "Marlet"}, {"uuid", appUUID}}, {{"name", "libsystem"}, {"uuid", appUUID}}}},
        {"faultingThread", 0},
        {"threads", {{{"frames", frames}}}}};
}

std::optional<Summary> parsed(const Json& h, const Json& b, Date notBefore = captured - 60,
                              Date notAfter = captured + 60) {
    // The header is dumped without indentation and so fills exactly one line; the first newline is
    // the border to the body, which may itself span many lines.
    return Summary::parse(h.dump() + "\n" + b.dump(2), pid, notBefore, notAfter);
}

TEST(SystemCrashSummaryTest, AReportOfThisLaunchKeepsOnlyTheAppsFrames) {
    auto summary = parsed(header(), body());
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->exception, Summary::Exception::badAccess);
    EXPECT_EQ(summary->signal, Summary::Signal::segv);
    ASSERT_EQ(summary->appFrames.size(), 1u);
    // Position 1 is the frame's place in the whole stack, not among the kept frames: the library
    // frame at 0 is dropped but still counted.
    EXPECT_EQ(summary->appFrames[0], (Summary::AppFrame{1, "0a1b2c3d-4e5f-6789-abcd-ef0123456789", 4096}));
    EXPECT_TRUE(parsed(header(), body(), captured, captured)); // both bounds included
}

TEST(SystemCrashSummaryTest, ReportsOfAnotherAppProcessOrTimeGiveNone) {
    // Each entry spoils one thing in an otherwise valid report, so a failure points to the check
    // that its name describes. Types matter as well as values: a number for bug_type or a text for
    // pid is refused.
    std::vector<std::pair<std::string, std::function<void(Json&, Json&)>>> cases = {
        {"bug_type number", [](Json& h, Json&) { h["bug_type"] = 309; }},
        {"development build", [](Json& h, Json&) { h["bundleID"] = "com.marlet.dev"; }},
        {"other process name", [](Json&, Json& b) { b["procName"] = "Other"; }},
        {"bundle info",
         [](Json&, Json& b) {
             b["bundleInfo"] = {{"CFBundleIdentifier", "com.other"}};
         }},
        {"no bundle info", [](Json&, Json& b) { b.erase("bundleInfo"); }},
        {"bundle info as text", [](Json&, Json& b) { b["bundleInfo"] = "com.marlet"; }},
        {"other pid", [](Json&, Json& b) { b["pid"] = pid + 1; }},
        {"pid as text", [](Json&, Json& b) { b["pid"] = std::to_string(pid); }},
        {"no exception", [](Json&, Json& b) { b.erase("exception"); }},
        {"no capture time", [](Json&, Json& b) { b.erase("captureTime"); }},
    };
    for (auto& [name, change] : cases) {
        Json h = header();
        Json b = body();
        change(h, b);
        EXPECT_FALSE(parsed(h, b)) << name;
    }
    EXPECT_FALSE(parsed(header(), body(), captured + 1, captured + 60)); // a second before the start
    EXPECT_FALSE(parsed(header(), body(), captured - 60, captured - 1)); // after the end
    // Without the newline there is no header line to split off; in the next case that line is
    // there but empty.
    EXPECT_FALSE(Summary::parse(header().dump() + body().dump(), pid, captured - 60, captured + 60));
    EXPECT_FALSE(Summary::parse("\n" + body().dump(), pid, captured - 60, captured + 60));
    // Trailing spaces leave the JSON valid, so it is the size that must get this report refused.
    std::string huge = header().dump() + "\n" + body().dump() + std::string(Summary::maximumReportBytes, ' ');
    EXPECT_FALSE(Summary::parse(huge, pid, captured - 60, captured + 60));
}

TEST(SystemCrashSummaryTest, FramesAreCheckedOneByOne) {
    // Index and offset are Json, so that a case can hold a fraction, a text or a boolean.
    struct Case {
        Json index;
        Json offset;
        std::string uuid;
        bool kept;
    };
    // A whole number written as 3.0 counts as index 3. Offsets are accepted up to and including
    // 4294967296 (2^32); one more is refused. The last case shows that a UUID without hyphens
    // costs the frame its place.
    for (const auto& c : std::vector<Case>{{3.0, 7, appUUID, true},
                                           {3.5, 7, appUUID, false},
                                           {"3", 7, appUUID, false},
                                           {true, 7, appUUID, false},
                                           {4, 7, appUUID, false}, // past the last image
                                           {3, 4294967296.0, appUUID, true},
                                           {3, 4294967297.0, appUUID, false},
                                           {3, -1, appUUID, false},
                                           {3, 7, "0a1b2c3d4e5f6789abcdef0123456789", false}}) {
        Json b = body();
        // The app's image sits at index 3, the last one, which makes 4 the first index out of
        // range.
        b["usedImages"] = Json::array(
            {{{"name", "x"}}, {{"name", "x"}}, {{"name", "x"}}, {{"name", "Marlet"}, {"uuid", c.uuid}}});
        b["threads"][0]["frames"] = Json::array({{{"imageIndex", c.index}, {"imageOffset", c.offset}}});
        auto summary = parsed(header(), b);
        // The summary must exist even when its only frame is refused.
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->appFrames.size(), c.kept ? 1u : 0u) << c.index.dump() << " " << c.offset.dump();
    }
    Json many = body();
    Json frames = Json::array();
    for (int i = 0; i < 100; ++i) {
        // App frames stand at 10, 63, 64 and 70. The limit of 64 applies to the frames read,
        // positions 0 to 63, and not to the app frames kept, so just the first two remain.
        frames.push_back(
            {{"imageIndex", i == 10 || i == 63 || i == 64 || i == 70 ? 0 : 1}, {"imageOffset", i}});
    }
    many["threads"][0]["frames"] = frames;
    auto summary = parsed(header(), many);
    ASSERT_EQ(summary->appFrames.size(), 2u) << "the first 64 frames";
    EXPECT_EQ(summary->appFrames[0].position, 10);
    EXPECT_EQ(summary->appFrames[1].position, 63);
    // The largest thread and image index, 4095, still names a thread and an image.
    Json largest = body();
    largest["usedImages"] = Json::array();
    largest["threads"] = Json::array();
    // 4096 entries are needed for index 4095 to exist in both lists; only the last image bears the
    // app's name.
    for (int i = 0; i < 4096; ++i) {
        largest["usedImages"].push_back({{"name", i == 4095 ? "Marlet" : "x"}, {"uuid", appUUID}});
        largest["threads"].push_back({{"frames", Json::array()}});
    }
    largest["faultingThread"] = 4095;
    largest["threads"][4095]["frames"] = Json::array({{{"imageIndex", 4095}, {"imageOffset", 7}}});
    EXPECT_EQ(parsed(header(), largest)->appFrames.size(), 1u);
    // The body has a single thread, so even 1 is past its end. An unusable thread number empties
    // the frame list but does not reject the report.
    for (Json faulting : {Json(nullptr), Json(-1), Json(4096), Json(1)}) {
        Json b = body();
        b["faultingThread"] = faulting;
        EXPECT_TRUE(parsed(header(), b)->appFrames.empty()) << faulting.dump();
    }
}

TEST(SystemCrashSummaryTest, UnknownTextsBecomeUnknown) {
    Json b = body();
    // This replaces the whole object, so the signal is missing as well as the type being unknown.
    // Without any exception object the report would be refused, as tested above.
    b["exception"] = {{"type", "EXC_SOFTWARE"}};
    auto summary = parsed(header(), b);
    EXPECT_EQ(summary->exception, Summary::Exception::unknown);
    EXPECT_EQ(summary->signal, Summary::Signal::unknown);
}

TEST(SystemCrashSummaryTest, CaptureTimesInTheFourForms) {
    for (const char* text :
         {"2024-05-01 12:00:00.0000 +0200", "2024-05-01 12:00:00 +0200", "2024-05-01T10:00:00Z",
          "2024-05-01T12:00:00+02:00", "2024-05-01T10:00:00.000Z"}) {
        EXPECT_EQ(Summary::captureDate(std::string(text)), captured) << text;
    }
    EXPECT_EQ(Summary::captureDate(std::nullopt), std::nullopt);
    // The same 25 characters are accepted above; with 40 spaces behind them the text is turned
    // down.
    EXPECT_EQ(Summary::captureDate(std::string("2024-05-01 12:00:00 +0200") + std::string(40, ' ')),
              std::nullopt);
    EXPECT_EQ(Summary::captureDate(std::string("yesterday")), std::nullopt);
}

} // namespace
} // namespace marlet
