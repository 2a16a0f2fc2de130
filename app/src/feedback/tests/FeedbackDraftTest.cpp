#include "feedback/FeedbackDraft.hpp"

#include "feedback/FeedbackEmailPolicy.hpp"
#include "tests/support/AppTest.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using Kind = FeedbackValidationError::Kind;

// One character made of five scalars.
const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";

std::string repeated(const std::string& text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

FeedbackDraft draftWith(std::string message, std::optional<std::string> contact = std::nullopt) {
    FeedbackDraft draft;
    draft.message = std::move(message);
    draft.contact = std::move(contact);
    return draft;
}

TEST(FeedbackDraftTest, TheMessageIsCountedInCharactersAfterTrimming) {
    struct Case {
        std::string message;
        std::optional<Kind> error;
        std::string trimmed;
    };
    const Case cases[] = {
        {"  ab  ", Kind::messageTooShort, ""},
        {"abc", std::nullopt, "abc"},
        {"\n\t abc \u2028\u3000\r\n", std::nullopt, "abc"},
        {"a b", std::nullopt, "a b"},
        {repeated(family, 2), Kind::messageTooShort, ""},
        {repeated(family, 3), std::nullopt, repeated(family, 3)},
        {repeated("я", 4000), std::nullopt, repeated("я", 4000)},
        {" " + repeated("x", 4000) + "\n", std::nullopt, repeated("x", 4000)},
        {repeated("x", 4001), Kind::messageTooLong, ""},
        {repeated(family, 4001), Kind::messageTooLong, ""},
    };
    for (const auto& c : cases) {
        const auto checked = draftWith(c.message).checked();
        if (c.error) {
            EXPECT_EQ(checked.error(), FeedbackValidationError::of(*c.error)) << c.message.size();
        } else {
            ASSERT_TRUE(checked) << c.message.size();
            EXPECT_EQ(checked->message, c.trimmed);
        }
    }
}

TEST(FeedbackDraftTest, TheContactIsTrimmedAndBoundedButNotJudged) {
    EXPECT_EQ(draftWith("Hello", "   \n").checked()->contact, std::nullopt) << "blanks are no contact";
    EXPECT_EQ(draftWith("Hello", " not an address ").checked()->contact, "not an address");
    EXPECT_EQ(draftWith("Hello", repeated("é", 200)).checked()->contact, repeated("é", 200));
    EXPECT_EQ(draftWith("Hello", repeated("a", 201)).checked().error(),
              FeedbackValidationError::of(Kind::contactTooLong));
    EXPECT_EQ(draftWith("Hi", repeated("a", 201)).checked().error(),
              FeedbackValidationError::of(Kind::messageTooShort))
        << "the message is checked first";
}

TEST(FeedbackEmailPolicyTest, OneAtSignBetweenTwoPartsAndNoBlankInside) {
    const std::pair<std::string, bool> cases[] = {
        {"a@b", true},
        {" \n me@example.org \t", true},
        {"me@localhost", true},
        {repeated("a", 198) + "@b", true},
        {repeated("a", 199) + "@b", false},
        {"", false},
        {"   ", false},
        {"a@@b", false},
        {"@ab", false},
        {"ab@", false},
        {"a@b@c", false},
        {"ab", false},
        {"a b@c", false},
        {"a@b\nc", false},
        {"a@b\u2028c", false},
        {"a@\u00A0b", false},
        {"a@\u0301b", false}, // the at sign carries a mark: another character
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(FeedbackEmailPolicy::isValid(text), valid) << text;
    }
}

class FeedbackDraftAttachmentTest : public testing::AppTest {};

TEST_F(FeedbackDraftAttachmentTest, TheFileIsMadeAgainAndMustStillBeTheAttachedOne) {
    const auto path = home() / "shot.png";
    std::ofstream(path, std::ios::binary) << "first";
    auto draft = draftWith("See the picture");
    draft.attachment = FeedbackAttachment::make(path).value();
    const auto checked = draft.checked();
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->attachment, draft.attachment);

    std::ofstream(path, std::ios::binary | std::ios::trunc) << "other";
    EXPECT_EQ(draft.checked().error(), FeedbackValidationError::of(Kind::attachmentChanged));
    std::filesystem::remove(path);
    EXPECT_EQ(draft.checked().error(), FeedbackValidationError::of(Kind::attachmentUnavailable));
    EXPECT_EQ(draft.message, "See the picture") << "a failed check changes nothing";
}

} // namespace
} // namespace marlet
