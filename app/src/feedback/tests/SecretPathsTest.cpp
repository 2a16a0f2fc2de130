#include "diagnostics/ContextHygiene.hpp"
#include "feedback/FeedbackLogSecrets.hpp"
#include "feedback/tests/FeedbackLogSecretKeys.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/SecretMarks.hpp"
#include "tests/support/SecretTexts.hpp"

#include <gmock/gmock.h>
#include <ranges>

namespace marlet {
namespace {

using platform::Text;
using testing::Lines;

Lines eachLineOf(const std::string& text) {
    Lines lines;
    for (const auto piece : std::views::split(text, '\n')) {
        lines.emplace_back(piece.begin(), piece.end());
    }
    return lines;
}

Lines reportedBySecrets(const std::string& text) {
    return testing::offMain([&] {
        FeedbackLogSecrets secrets;
        Lines out;
        for (const auto& line : eachLineOf(text)) {
            out.push_back(Text::toUtf8(secrets.scrub(Text::toUtf16(line)).text));
        }
        return out;
    });
}

auto ai_redactText(const std::string& text) {
    return testing::offMain([&] { return ContextHygiene::redactText(text); });
}
auto ai_redactTextKeepingValues(const std::string& text) {
    return testing::offMain([&] { return ContextHygiene::redactTextKeepingValues(text); });
}
auto ai_redactPayload(const platform::Json& payload) {
    return testing::offMain([&] { return ContextHygiene::redactPayload(payload); });
}

class SecretPathsTest : public testing::AppTest {
protected:
    // A marked text through every path that sends text out: the report's scrub of secrets line by line
    // and the whole report, and the AI services' text, the values kept to put back, and a request's
    // payload. The secret goes, with its key on the AI services' paths, and the rest stays as it is.
    static void expectEveryExitHides(const std::string& marked, const std::string& shape) {
        const testing::SecretMarks marks = testing::readMarks(marked);
        const std::string& text = marks.text;
        EXPECT_EQ(reportedBySecrets(text), marks.reported) << shape << ": " << text;
        const std::string report = testing::joined(testing::scrubbed(eachLineOf(text)), "\n");
        for (const auto& value : marks.values) {
            for (const auto& run : testing::runsOf(value)) {
                // Runs of the value's own characters: its structure's blanks and quotes are the text's too.
                if (run.find_first_of(" \n\"'{}") == std::string::npos) {
                    EXPECT_EQ(report.find(run), std::string::npos)
                        << shape << ": " << run << " in " << report;
                }
            }
        }
        EXPECT_EQ(ai_redactText(text).text, marks.sent) << shape << ": " << text;
        const auto kept = ai_redactTextKeepingValues(text);
        EXPECT_EQ(kept.text, marks.sent) << shape;
        // The private key's block is taken by its published form, the rest by the reading, in order.
        if (shape != "pem") {
            EXPECT_EQ(kept.values, marks.taken) << shape << ": " << text;
        }
        const platform::Json payload = {{"messages", {{{"role", "user"}, {"content", text}}}}};
        const auto redacted = ai_redactPayload(payload);
        EXPECT_EQ(redacted.payload()["messages"][0]["content"], marks.sent) << shape;
        EXPECT_EQ(redacted.count(), marks.taken.size()) << shape << ": " << text;
    }
    static void expectEveryExitKeeps(const std::string& text) {
        EXPECT_EQ(reportedBySecrets(text), eachLineOf(text)) << text;
        EXPECT_EQ(ai_redactText(text).count, 0u) << text;
        EXPECT_EQ(ai_redactTextKeepingValues(text).text, text);
        const auto redacted = ai_redactPayload({{"content", text}});
        EXPECT_EQ(redacted.payload()["content"], text);
    }
};

TEST_F(SecretPathsTest, EachFormLosesItsSecretOnEveryPathAndKeepsTheRest) {
    for (const auto& form : testing::secretForms) {
        expectEveryExitHides(form.marked, form.shape);
    }
}

// However its brackets stand in it, a value goes whole on every path, and what follows it stays.
TEST_F(SecretPathsTest, AValueWithBracketsGoesWholeOnEveryPath) {
    for (const auto& form : testing::bracketForms()) {
        expectEveryExitHides(form.marked, form.shape);
    }
}

// A program's line keeps its reference as written on every path, and loses its literal whole.
TEST_F(SecretPathsTest, CodeKeepsItsReferencesAndLosesItsLiteralsWhole) {
    for (const auto& line : testing::codeLines) {
        expectEveryExitKeeps(line.reference);
        expectEveryExitHides(line.literal, line.language);
    }
}

// Ordinary texts of the same shapes through every path: each stays as it is written.
TEST_F(SecretPathsTest, OrdinaryTextsStayOnEveryPath) {
    for (const auto& text : testing::ordinaryTexts) {
        expectEveryExitKeeps(text);
    }
}

} // namespace
} // namespace marlet
