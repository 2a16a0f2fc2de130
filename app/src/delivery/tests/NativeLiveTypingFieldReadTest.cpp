/*
 * Checks how a field's complete text is read when its value may be shorter than its declared
 * length. Scripted callbacks stand in for the field and record how they are called. The value is
 * used if its UTF-16 length equals the declared count; otherwise the whole range is read and the
 * count asked again, and a result is given only if everything agrees.
 */
#include "delivery/NativeLiveTypingFieldRead.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace marlet {
namespace {

// A field whose three readings are scripted: its value, its successive declared counts, its range.
struct Field {
    // The three scripted members come first because the cases initialise them by position; the
    // ones below are records that start empty.
    std::optional<std::string> value;
    // Needs at least one entry. Reads past the end repeat the last one, while an empty list would
    // make at() throw.
    std::vector<std::optional<std::int64_t>> counts;
    std::optional<std::string> range;

    std::vector<std::pair<std::int64_t, std::int64_t>> mismatches{};
    std::vector<std::int64_t> rangeLengths{};
    std::size_t countReads = 0;

    // Call it once per object, as countReads and the records carry over into a second call.
    std::optional<std::string> read() {
        return NativeLiveTypingFieldRead::completeText(
            [this] { return value; }, [this] { return counts.at(std::min(countReads++, counts.size() - 1)); },
            [this](std::int64_t location, std::int64_t length) {
                // A complete text has to be requested from the start of the field; any other
                // location is a failure.
                EXPECT_EQ(location, 0);
                rangeLengths.push_back(length);
                return range;
            },
            [this](std::int64_t valueUTF16, std::int64_t declared) {
                mismatches.emplace_back(valueUTF16, declared);
            });
    }
};

TEST(NativeLiveTypingFieldReadTest, TheCompleteTextComesFromTheValueOrTheWholeRange) {
    struct Case {
        const char* name;
        Field field;
        std::optional<std::string> text;
        std::size_t rangeReads;
    };
    // "héllo 🙂" has 5 + 1 + 2 = 8 UTF-16 units, which equals its count, so no range is read.
    // Without a count the value is taken as it is. In the shortened case 5 differs from 11, the
    // range supplies 11 units and the second count confirms them. A changed or missing second
    // count discards the text, since the field may have changed in between. Negative and oversized
    // counts give no text even though a value was read.
    Case cases[] = {
        {"the value has the declared length", {"héllo 🙂", {8}, "unused"}, "héllo 🙂", 0},
        {"no declared count", {"stale", {std::nullopt}, "unused"}, "stale", 0},
        {"no value and no count", {std::nullopt, {std::nullopt}, "unused"}, std::nullopt, 0},
        {"a shortened value", {"hello", {11, 11}, "hello world"}, "hello world", 1},
        {"no value, read by range", {std::nullopt, {5, 5}, "hello"}, "hello", 1},
        {"the count changes between reads", {"hello", {11, 12}, "hello world"}, std::nullopt, 1},
        {"the count cannot be read again", {"hello", {11, std::nullopt}, "hello world"}, std::nullopt, 1},
        {"the range has another length", {"hello", {11, 11}, "hello worl"}, std::nullopt, 1},
        {"the range cannot be read", {"hello", {11, 11}, std::nullopt}, std::nullopt, 1},
        {"a negative count", {"hello", {-1}, "hello"}, std::nullopt, 0},
        {"a count past the limit", {"x", {1'000'001}, "x"}, std::nullopt, 0},
    };
    // The reference must not be const or a copy: read() changes the counters that the next check
    // looks at.
    for (auto& c : cases) {
        EXPECT_EQ(c.field.read(), c.text) << c.name;
        EXPECT_EQ(c.field.rangeLengths.size(), c.rangeReads) << c.name;
    }
}

TEST(NativeLiveTypingFieldReadTest, AMismatchIsReportedOnceAndTheLimitItselfIsReadByRange) {
    Field shortened{"hello", {11, 11}, "hello world"};
    ASSERT_EQ(shortened.read(), "hello world");
    // The pair holds the value's length first and the declared count second.
    EXPECT_EQ(shortened.mismatches, (std::vector<std::pair<std::int64_t, std::int64_t>>{{5, 11}}));
    EXPECT_EQ(shortened.rangeLengths, std::vector<std::int64_t>{11});

    // The limit is inclusive: a count of 1,000,000 is read by range, while one more is refused
    // above without a range read.
    const std::string million(1'000'000, 'a');
    Field atLimit{std::nullopt, {1'000'000, 1'000'000}, million};
    EXPECT_EQ(atLimit.read(), million);
    EXPECT_TRUE(atLimit.mismatches.empty()) << "no value was read, so no mismatch";
}

TEST(NativeLiveTypingFieldReadTest, TheRepresentationProbeIsSwitchedOff) {
    EXPECT_EQ(NativeLiveTypingFieldRead::representationProbe(), "diagnostic=disabled");
    // These spellings are fixed text, so renaming an enumerator must leave them as they are.
    EXPECT_EQ(rawValue(NativeLiveTypingDiagnosticPhase::ordinaryPreflightRefusal),
              "ordinary-preflight-refusal");
    EXPECT_EQ(rawValue(NativeLiveTypingDiagnosticPhase::finalReceiptRefusal), "final-receipt-refusal");
}

} // namespace
} // namespace marlet
