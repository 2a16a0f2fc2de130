/*
 * Checks the parts of the diagnostic report that work on plain text: reading the end of the log,
 * filtering names and values, and cutting to a size in bytes. The log tests write a file under the
 * test home and read its tail back, with limits on both lines and bytes. The other tests pass
 * strings straight in and need no fixture. Cutting is checked for whole characters first, then for
 * whole log lines below the report's head.
 */
#include "feedback/FeedbackDiagnosticReport.hpp"

#include "tests/support/AppTest.hpp"

#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace Report = FeedbackDiagnosticReport;
using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

// The log line that marks the moment from which dictated words are no longer written. What stands
// before it may hold such words.
const std::string switchedOff = "09:14:02 log: recognized text no longer written — size only";

class FeedbackLogTailTest : public testing::AppTest {
protected:
    // Written in binary mode, so the file has exactly the bytes given, including those that are
    // not valid UTF-8.
    std::optional<Lines> tail(const std::string& log, std::size_t maxLines = Report::maxLogLines) const {
        std::ofstream(home() / "marlet.log", std::ios::binary | std::ios::trunc) << log;
        return Report::readLogTail(home() / "marlet.log", maxLines, Report::maxLogReadBytes);
    }
    // A log of exactly `size` bytes whose first line is "first".
    static std::string logOfSize(std::size_t size) {
        // Starts with 6 bytes and adds lines of 100 while more than 100 bytes are still to come.
        // Between 1 and 100 bytes are then left, which the last line fills with its line break
        // counted in. The size must be above 6.
        std::string log = "first\n";
        while (log.size() + 100 < size) {
            log += std::string(99, 'x') + "\n";
        }
        return log + std::string(size - log.size() - 1, 'y') + "\n";
    }
};

TEST_F(FeedbackLogTailTest, TheNewestLinesOfTheLastBytesWithoutTrailingEmptyLines) {
    EXPECT_EQ(tail("a\nb\nc"), (Lines{"a", "b", "c"}));
    EXPECT_EQ(tail("a\nb\nc\n\n\n"), (Lines{"a", "b", "c"}));
    EXPECT_EQ(tail("a\n\nc\n"), (Lines{"a", "", "c"})) << "empty lines inside stay";
    EXPECT_EQ(tail("a\nb\nc\nd\n", 2), (Lines{"c", "d"}));
    // Each byte that is not valid UTF-8 becomes one replacement character, so the two stray bytes
    // give two.
    EXPECT_EQ(tail("ok \xFF\xFE end\n"), (Lines{"ok \uFFFD\uFFFD end"}));

    // The line limit is set far above the number of lines here, so the byte limit alone decides.
    const auto exact = tail(logOfSize(Report::maxLogReadBytes), 100000);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->front(), "first") << "a log of exactly the limit is read whole";
    // One byte more and reading starts at "irst". A line cut at its front is dropped whole, since
    // its remainder could mislead.
    const auto over = tail(logOfSize(Report::maxLogReadBytes + 1), 100000);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->front(), std::string(99, 'x')) << "the cut first line goes";
    EXPECT_EQ(over->size(), exact->size() - 1);
}

TEST_F(FeedbackLogTailTest, NothingBeforeTheLastSwitchOffReachesTheReport) {
    // The last marker counts, not the first: "len=5" lies between the two and goes as well. The
    // marker line itself is not returned either.
    EXPECT_EQ(tail("said: hello\n" + switchedOff + "\nlen=5\n" + switchedOff + "\nafter 1\nafter 2\n"),
              (Lines{"after 1", "after 2"}));
    EXPECT_EQ(
        tail("said: привет\n09:14:02 лог: распознанный текст больше не пишется — только размер\nlen=6\n"),
        (Lines{"len=6"}));
    // A log with nothing after the marker gives an empty list, which is a log that was read, not
    // the nullopt of one that could not be.
    EXPECT_EQ(tail("said: hello\n" + switchedOff + "\n\n"), Lines{});
}

TEST_F(FeedbackLogTailTest, ALogThatCannotBeReadGivesNone) {
    EXPECT_EQ(Report::readLogTail(home() / "missing.log", 10, 100), std::nullopt);
    // The home folder stands in for a path that exists but is no regular file.
    EXPECT_EQ(Report::readLogTail(home(), 10, 100), std::nullopt);
}

TEST(FeedbackDiagnosticReportTest, NamesAndValuesPassTheirFilters) {
    // Characters outside the allowed set are dropped, not converted, so "Key Name-2!" loses both
    // capitals and becomes "eyame2". If nothing is left, the name is "field".
    const std::pair<std::string, std::string> names[] = {
        {"input_device", "input_device"}, {"ABC", "field"}, {"", "field"},
        {"Key Name-2!", "eyame2"},        {"ключ_a", "_a"}, {"x.y", "xy"},
    };
    for (const auto& [name, clean] : names) {
        EXPECT_EQ(Report::cleanName(name), clean) << name;
    }
    // Unlike a name, a value with one forbidden character is replaced whole, because the remainder
    // could still identify someone. Allowed values are cut at 120.
    const std::pair<std::string, std::string> values[] = {
        {"", "-"},
        {"parakeet-tdt-0.6b-v3,ru", "parakeet-tdt-0.6b-v3,ru"},
        {"MacBook Pro Microphone", "<redacted>"},
        {"a=b", "<redacted>"},
        {"~/x", "<redacted>"},
        {"me@example", "<redacted>"},
        {"\"q\"", "<redacted>"},
        {"Микрофон", "<redacted>"},
        {"(x)+#/:_.-", "(x)+#/:_.-"},
        {std::string(200, 'a'), std::string(120, 'a')},
    };
    for (const auto& [value, clean] : values) {
        EXPECT_EQ(Report::cleanValue(value), clean) << value;
    }
    EXPECT_EQ(Report::onOff(true), "on");
    EXPECT_EQ(Report::onOff(false), "off");
}

TEST(FeedbackDiagnosticReportTest, CutsFallBetweenCharacters) {
    EXPECT_EQ(Report::capped("abc", 3), "abc");
    EXPECT_EQ(Report::capped("aé", 2), "a") << "é takes two bytes";
    // The letter e and its mark take three bytes together. After "a" two are left, so both go, and
    // the e does not stay behind without its accent.
    EXPECT_EQ(Report::capped("ae\u0301", 3), "a") << "a letter and its mark are one character";
    EXPECT_EQ(Report::capped("я", 0), "");
    EXPECT_EQ(Report::trimmed("ab\u0436cd", 3), "ab") << "no log part: the text is capped";
}

TEST(FeedbackDiagnosticReportTest, TrimmingDropsTheOldestLogLinesFirst) {
    const std::string head = "marlet diagnostic report v1\napp version=1.0\n--- log ---\n";
    const std::string report = head + "old line\nmiddle\nnewest\n";
    EXPECT_EQ(Report::trimmed(report, report.size()), report);
    // Seven bytes hold "newest" and its line break. With six the line no longer fits and the head
    // stands alone.
    EXPECT_EQ(Report::trimmed(report, head.size() + 7), head + "newest\n");
    EXPECT_EQ(Report::trimmed(report, head.size() + 6), head) << "a line fits only with its line break";
    EXPECT_EQ(Report::trimmed(report, head.size() + 14), head + "middle\nnewest\n");
    // After "tiny" seven bytes are left. The long line does not fit, and "short" is not tried
    // although its six bytes would, so the log shown has no hidden gap.
    EXPECT_EQ(Report::trimmed(head + "short\n" + std::string(50, 'l') + "\ntiny\n", head.size() + 12),
              head + "tiny\n")
        << "taking stops at the first line that does not fit";
    EXPECT_EQ(Report::trimmed(head + "ёж\n", head.size() + 4), head) << "bytes are counted, not characters";
    EXPECT_EQ(Report::trimmed(report, 10), "marlet dia") << "without room for the head, the head is capped";
    // Empty lines at the end are skipped before counting. Otherwise they would use up part of the
    // five bytes that "last" needs.
    EXPECT_EQ(Report::trimmed(head + "\n\nlast\n\n", head.size() + 5), head + "last\n");
}

} // namespace
} // namespace marlet
