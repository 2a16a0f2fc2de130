/*
 * Checks what FeedbackSubmission::make accepts and what encoded() then writes. A test builds a
 * draft with plainDraft, changes what it needs, calls make and compares the encoded body, the
 * validation error or the report that was kept. The size tests pad the message with a 28-byte
 * character to bring the body under, onto or over the byte limit. Reports enter a body here
 * through the fifth argument of make, which the last test sets to true and the others leave at its
 * default.
 */
#include "feedback/FeedbackSubmission.hpp"

#include "tests/support/AppTest.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using Kind = FeedbackValidationError::Kind;
using platform::Json;

// Parsed from capitals, while the expected bodies hold it in lower case, so the tests also pin the
// case that is written.
const auto requestID = *platform::Uuid::parse("0F5E3D2C-1B0A-4987-8654-3210FEDCBA98");
const FeedbackDiagnostics diagnostics{"1.4.2", "abcdef1", "14.5.0",
                                      CrashDiagnosticEnvironment::Architecture::arm64, 16};
// One character of seven scalars, 28 bytes of UTF-8.
const std::string longEmoji = "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";

// Diagnostics are switched off here, so a body made from this draft has no details unless the test
// turns them on.
FeedbackDraft plainDraft(std::string message = "The panel / flickers") {
    FeedbackDraft draft;
    draft.message = std::move(message);
    draft.includeDiagnostics = false;
    return draft;
}

std::string copies(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// value() throws when there is no encoded text, so a failed encoding ends the test instead of
// comparing as an empty body.
std::string encoded(const FeedbackSubmission& submission) {
    return submission.encoded().value();
}

// A report of `size` bytes: a head, then numbered log lines, the newest last.
std::string reportOfSize(std::size_t size) {
    // The head takes 40 bytes, so `size` has to be at least 41 for the subtraction in the return
    // line not to wrap.
    std::string report = "marlet diagnostic report v1\n--- log ---\n";
    // Each pass adds exactly 20 bytes and the loop stops with 1 to 20 bytes still to fill. For
    // 102400 bytes it writes 5117 lines, reaching 102380. The dots need a line number of at most
    // five digits, or 19 - text.size() wraps.
    for (int line = 0; report.size() + 20 < size; ++line) {
        const std::string text = "12:00:00 line " + std::to_string(line);
        report += text + std::string(19 - text.size(), '.') + "\n";
    }
    // Fills the remainder with z and a closing line break: 19 z and the break for 102400 bytes.
    // That tail marks the newest text, which the trimming test looks for.
    return report + std::string(size - report.size() - 1, 'z') + "\n";
}

TEST(FeedbackSubmissionTest, TheBodyIsSortedCompactAndEscapesTheSlash) {
    // The blanks around the message go, while the line break and tab inside it stay and are
    // written as escapes.
    const auto bare = FeedbackSubmission::make(plainDraft("  Пишу / \"тест\"\n\tдальше "), requestID,
                                               diagnostics, std::nullopt);
    ASSERT_TRUE(bare);
    EXPECT_EQ(encoded(*bare), R"({"category":"bug","message":"Пишу \/ \"тест\"\n\tдальше",)"
                              R"("request_id":"0f5e3d2c-1b0a-4987-8654-3210fedcba98","schema_version":2})");

    FeedbackDraft full = plainDraft("Idea\u0001");
    full.category = FeedbackCategory::idea;
    full.contact = " me@example.org ";
    full.includeDiagnostics = true;
    // A report is passed, but without the fifth argument it does not reach the submission, even
    // with diagnostics included.
    const auto made = FeedbackSubmission::make(full, requestID, diagnostics, "a report");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->diagnosticReport, std::nullopt) << "the report switch is off in this build";
    EXPECT_EQ(
        encoded(*made),
        R"({"category":"idea","contact":"me@example.org","diagnostics":{"app_version":"1.4.2",)"
        R"("architecture":"arm64","build_commit":"abcdef1","memory_gib":16,"os_version":"14.5.0"},)"
        R"("message":"Idea\u0001","request_id":"0f5e3d2c-1b0a-4987-8654-3210fedcba98","schema_version":2})");
    // The architecture is the one detail given a value here, so it is the one key left in the
    // diagnostics object.
    const auto sparse =
        FeedbackSubmission::make(full, requestID, {{}, {}, {}, diagnostics.architecture, {}}, {});
    EXPECT_NE(encoded(*sparse).find(R"("diagnostics":{"architecture":"arm64"},)"), std::string::npos)
        << "absent values are left out, never null";
}

TEST(FeedbackSubmissionTest, ADraftThatFailsItsChecksMakesNoSubmission) {
    EXPECT_EQ(FeedbackSubmission::make(plainDraft("no"), requestID, diagnostics, {}).error(),
              FeedbackValidationError::of(Kind::messageTooShort));
    // The byte FF cannot occur in UTF-8. The failed encoding is reported under the same kind as a
    // body that is too large, so the kind alone does not tell the two apart.
    EXPECT_EQ(FeedbackSubmission::make(plainDraft("bad \xFF text"), requestID, diagnostics, {}).error(),
              FeedbackValidationError::of(Kind::encodedPayloadTooLarge))
        << "text that is not UTF-8 cannot be encoded";
    // 4000 characters of 28 bytes each cannot fit in 65536 bytes.
    EXPECT_EQ(
        FeedbackSubmission::make(plainDraft(copies(longEmoji, 4000)), requestID, diagnostics, {}).error(),
        FeedbackValidationError::of(Kind::encodedPayloadTooLarge));
    // 2300 characters take 64400 bytes, which leaves 1136 of the 65536 for the keys, the id and
    // the punctuation.
    const auto fits =
        FeedbackSubmission::make(plainDraft(copies(longEmoji, 2300)), requestID, diagnostics, {});
    ASSERT_TRUE(fits);
    EXPECT_LE(encoded(*fits).size(), FeedbackSubmission::maximumEncodedBytes);
    // Plain letters fill the body up to its last byte, and one more is too many.
    const std::size_t room = FeedbackSubmission::maximumEncodedBytes - encoded(*fits).size();
    const std::string full = copies(longEmoji, 2300) + std::string(room, 'x');
    const auto exact = FeedbackSubmission::make(plainDraft(full), requestID, diagnostics, {});
    ASSERT_TRUE(exact);
    EXPECT_EQ(encoded(*exact).size(), FeedbackSubmission::maximumEncodedBytes);
    EXPECT_EQ(FeedbackSubmission::make(plainDraft(full + "x"), requestID, diagnostics, {}).error(),
              FeedbackValidationError::of(Kind::encodedPayloadTooLarge));
}

class FeedbackSubmissionFileTest : public testing::AppTest {};

TEST_F(FeedbackSubmissionFileTest, TheFileIsDeclaredNotSent) {
    // The stream is a temporary that closes at the end of this statement, so all ten bytes are on
    // disk before the attachment is made. The capital extension still gives video/mp4.
    std::ofstream(home() / "clip.MP4", std::ios::binary) << "0123456789";
    FeedbackDraft draft = plainDraft();
    draft.attachment = FeedbackAttachment::make(home() / "clip.MP4").value();
    const auto made = FeedbackSubmission::make(draft, requestID, diagnostics, {});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->attachment, draft.attachment);
    // Keys are sorted, so the attachment opens the body. Its object closes right after the size:
    // neither the file's name nor its content is in it.
    EXPECT_TRUE(encoded(*made).starts_with(R"({"attachment":{"content_type":"video\/mp4","size_bytes":10},)"))
        << encoded(*made);
}

// With the report switch on, as tests turn it.
TEST(FeedbackSubmissionReportTest, TheReportIsCutUntilTheBodyFitsOrLeftOut) {
    FeedbackDraft draft = plainDraft();
    draft.includeDiagnostics = true;
    // Larger than the whole body may be, so this report can never go uncut.
    const std::string report = reportOfSize(100 * 1024);

    const auto fitted = FeedbackSubmission::make(draft, requestID, diagnostics, report, true);
    ASSERT_TRUE(fitted);
    ASSERT_TRUE(fitted->diagnosticReport);
    EXPECT_EQ(*fitted->diagnosticReport, FeedbackDiagnosticReport::trimmed(report, 20480));
    EXPECT_TRUE(fitted->diagnosticReport->ends_with("zzz\n")) << "the newest lines are kept";
    EXPECT_EQ(Json::parse(encoded(*fitted))["diagnostic_report"], *fitted->diagnosticReport);

    const auto small = FeedbackSubmission::make(draft, requestID, diagnostics, "v1\n--- log ---\nok\n", true);
    EXPECT_EQ(small->diagnosticReport, "v1\n--- log ---\nok\n") << "a report that fits goes whole";

    struct Case {
        std::size_t emoji;
        std::optional<std::size_t> budget; // none: left out
    };
    // Beside the rest of the body, 28 bytes a character of the message leave room for each budget's
    // report (its line breaks written as two bytes) up to about 1560, 1940, 2130, 2230 and 2280
    // characters, and for none from there to 2330.
    for (const Case& c : {Case{1000, 20480}, Case{1800, 10240}, Case{2100, 5120}, Case{2200, 2560},
                          Case{2260, 1280}, Case{2300, std::nullopt}}) {
        // 1800 characters take 50400 bytes and leave 15136: too few for a report of 20480, enough
        // for 10240. At 2300 the 1136 bytes left cannot hold even 1280, so the report is dropped
        // and the message still goes.
        draft.message = copies(longEmoji, c.emoji);
        const auto made = FeedbackSubmission::make(draft, requestID, diagnostics, report, true);
        ASSERT_TRUE(made) << c.emoji;
        EXPECT_EQ(made->diagnosticReport,
                  c.budget ? std::optional(FeedbackDiagnosticReport::trimmed(report, *c.budget))
                           : std::nullopt)
            << c.emoji;
        EXPECT_LE(encoded(*made).size(), FeedbackSubmission::maximumEncodedBytes);
    }

    draft.includeDiagnostics = false;
    // The report is passed and its switch is on, yet includeDiagnostics being off is enough to
    // keep it out.
    EXPECT_EQ(FeedbackSubmission::make(plainDraft(), requestID, diagnostics, report, true)->diagnosticReport,
              std::nullopt)
        << "no report without the details";
    EXPECT_EQ(FeedbackSubmission::make(draft, requestID, diagnostics, "", true)->diagnosticReport,
              std::nullopt);
}

} // namespace
} // namespace marlet
