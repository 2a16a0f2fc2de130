#include "diagnostics/ContextHygiene.hpp"
#include "feedback/FeedbackLogSecrets.hpp"
#include "feedback/tests/FeedbackLogSecretKeys.hpp"
#include "feedback/tests/SecretForms.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <ranges>

namespace marlet {
namespace {

using platform::Text;
using testing::Lines;

const std::string hidden(ContextHygiene::placeholder);

Lines eachLineOf(const std::string& text) {
    Lines lines;
    for (const auto piece : std::views::split(text, '\n')) {
        lines.emplace_back(piece.begin(), piece.end());
    }
    return lines;
}

// A form read from its marks: the text as it stands, the values, what goes with each, and the texts
// each path must make of it.
struct Reading {
    std::string text;
    std::vector<std::string> values;
    std::vector<std::string> taken; // with their keys, as the AI services' path takes them
    std::string sent;               // what goes to an AI service
    Lines reported;                 // the report's lines
};

Reading read(const std::string& marked) {
    Reading reading;
    std::string value, whole, reportLine;
    bool inValue = false;
    bool inWhole = false;
    for (const std::string& piece : Text::graphemes(marked)) {
        if (piece == "⟨") {
            inWhole = true;
        } else if (piece == "⟦") {
            inValue = true;
            reportLine += "<token>";
        } else if (piece == "⟧" || piece == "⟩") {
            if (piece == "⟧") {
                inValue = false;
                reading.values.push_back(std::exchange(value, {}));
            }
            if (piece == "⟩" || !inWhole) {
                inWhole = false;
                reading.taken.push_back(std::exchange(whole, {}));
                reading.sent += hidden;
            }
        } else {
            reading.text += piece;
            (inValue || inWhole ? whole : reading.sent) += piece;
            if (inValue) {
                value += piece;
            }
            if (piece == "\n") {
                reading.reported.push_back(std::exchange(reportLine, inValue ? "<token>" : ""));
            } else if (!inValue) {
                reportLine += piece;
            }
        }
    }
    reading.reported.push_back(reportLine);
    return reading;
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

class SecretPathsTest : public testing::AppTest {};

// Each form through every path that sends text out: the report's scrub of secrets line by line and the
// whole report, and the AI services' text, the values kept to put back, and a request's payload. The
// secret goes, with its key on the AI services' paths, and the rest of the text stays as it is.
TEST_F(SecretPathsTest, EachFormLosesItsSecretOnEveryPathAndKeepsTheRest) {
    for (const auto& form : testing::secretForms) {
        const Reading reading = read(form.marked);
        const std::string& text = reading.text;
        EXPECT_EQ(reportedBySecrets(text), reading.reported) << form.shape << ": " << text;
        const std::string report = testing::joined(testing::scrubbed(eachLineOf(text)), "\n");
        for (const auto& value : reading.values) {
            for (const auto& run : testing::runsOf(value)) {
                // Runs of the value's own characters: its structure's blanks and quotes are the text's too.
                if (run.find_first_of(" \n\"'{}") == std::string::npos) {
                    EXPECT_EQ(report.find(run), std::string::npos)
                        << form.shape << ": " << run << " in " << report;
                }
            }
        }
        EXPECT_EQ(ai_redactText(text).text, reading.sent) << form.shape << ": " << text;
        const auto kept = ai_redactTextKeepingValues(text);
        EXPECT_EQ(kept.text, reading.sent) << form.shape;
        // The private key's block is taken by its published form, the rest by the reading, in order.
        if (form.shape != std::string("pem")) {
            EXPECT_EQ(kept.values, reading.taken) << form.shape << ": " << text;
        }
        const platform::Json payload = {{"messages", {{{"role", "user"}, {"content", text}}}}};
        const auto redacted = ai_redactPayload(payload);
        EXPECT_EQ(redacted.payload()["messages"][0]["content"], reading.sent) << form.shape;
        EXPECT_EQ(redacted.count(), reading.taken.size()) << form.shape << ": " << text;
    }
}

// Ordinary texts of the same shapes through every path: each stays as it is written.
TEST_F(SecretPathsTest, OrdinaryTextsStayOnEveryPath) {
    for (const auto& text : testing::ordinaryTexts) {
        EXPECT_EQ(reportedBySecrets(text), eachLineOf(text)) << text;
        EXPECT_EQ(ai_redactText(text).count, 0u) << text;
        EXPECT_EQ(ai_redactTextKeepingValues(text).text, text);
        const auto redacted = ai_redactPayload({{"content", text}});
        EXPECT_EQ(redacted.payload()["content"], text);
    }
}

} // namespace
} // namespace marlet
