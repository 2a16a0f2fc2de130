/*
 * Checks how an app category plus stored settings become a ReplyProfile, and how a profile plus a
 * task kind become instruction text. Settings travel through the fixture's defaults store, so
 * within a test each write decides what the next read must give. Instruction text is mostly
 * compared as a list of known paragraph openings, which lets wording inside a paragraph change
 * freely. A few checks on line count, beginning and end pin the exact text and the joins between
 * paragraphs.
 */
#include "ai/ReplyProfiles.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Medium = ReplyProfile::Medium;
using Tone = ReplyProfile::Tone;
using Length = ReplyProfile::Length;

// Reduces a text to the openings it contains. The result follows the order of this list, not of
// the text, and an opening counts once wherever it stands, so neither paragraph order nor
// repetition is tested here. A new kind of paragraph must be added to the list, or the comparisons
// will not notice it.
std::vector<std::string> paragraphsOf(const std::string& text) {
    std::vector<std::string> found;
    for (const auto& opening : {"Write a complete email body",
                                "First decide",
                                "Decide from the spoken",
                                "This is a chat",
                                "This is a comment",
                                "The spoken instruction is a content brief",
                                "When the inferred task is a reply",
                                "Match the level",
                                "Take the level",
                                "Use a formal",
                                "Use a plain",
                                "Use a relaxed",
                                "Length follows",
                                "Cover everything",
                                "Keep it short",
                                "Cover the points",
                                "Never append",
                                "When the reply ends",
                                "Do not invent a signature",
                                "The user's own standing rule"}) {
        if (text.find(opening) != std::string::npos) {
            found.emplace_back(opening);
        }
    }
    return found;
}

class ReplyProfilesTest : public testing::AppTest {
protected:
    // The standard store, not a private one: the test about a missing switch needs it to hold no
    // signature keys at the start.
    platform::Defaults& defaults = platform::Defaults::standard();
};

TEST_F(ReplyProfilesTest, TheCategoryPicksTheFormAndOnlyLettersAndPagesCarryTheSignature) {
    // No switch is stored in this test at first, so the written draft alone turns the signature on
    // for the cases below.
    ReplyProfiles::saveSignatureDraft("\n  Иван\nООО Ромашка \n", defaults);
    struct Case {
        QuickActionAppCategory category;
        ReplyProfile expected;
    };
    // The signature arrives without its outer blanks but with the inner line break. Chat expects
    // none although a draft is stored, and the last two categories expect a default-constructed
    // profile.
    const Case cases[] = {
        {QuickActionAppCategory::mail,
         {Medium::letter, Tone::automatic, Length::matchIncoming, "Иван\nООО Ромашка", ""}},
        {QuickActionAppCategory::chat, {Medium::chat, Tone::automatic, Length::brief, "", ""}},
        {QuickActionAppCategory::browser,
         {Medium::automatic, Tone::automatic, Length::matchIncoming, "Иван\nООО Ромашка", ""}},
        {QuickActionAppCategory::document, {}},
        {QuickActionAppCategory::generic, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplyProfiles::profile(c.category, defaults), c.expected) << rawValue(c.category);
    }
    // Trimming belongs to building the profile; the stored draft must come back with its blanks,
    // or a person's typing would change under them.
    EXPECT_EQ(ReplyProfiles::signatureDraft(defaults), "\n  Иван\nООО Ромашка \n") << "stored as typed";

    ReplyProfiles::setSignatureEnabled(false, defaults);
    EXPECT_EQ(ReplyProfiles::profile(QuickActionAppCategory::mail, defaults).signature, "");
    // The whole list is compared, so reading profiles may add no line with this prefix, and the
    // draft's text must stay out of these lines.
    EXPECT_EQ(logLinesStarting("Email signature"),
              (std::vector<std::string>{"Email signature draft updated", "Email signature: disabled"}));
}

TEST_F(ReplyProfilesTest, WithoutAStoredSwitchOnlyAWrittenDraftTurnsTheSignatureOn) {
    // The steps build on each other in one store: no draft, blank draft, written draft, switch of
    // the wrong type, real switch.
    EXPECT_FALSE(ReplyProfiles::signatureEnabled(defaults)) << "nothing stored";
    (void)defaults.set(ReplyProfiles::signatureKey, std::string(" \n\t "));
    // A draft of nothing but white space counts as unwritten.
    EXPECT_FALSE(ReplyProfiles::signatureEnabled(defaults));
    EXPECT_EQ(ReplyProfiles::profile(QuickActionAppCategory::mail, defaults).signature, "");
    (void)defaults.set(ReplyProfiles::signatureKey, std::string("Иван"));
    EXPECT_TRUE(ReplyProfiles::signatureEnabled(defaults));
    (void)defaults.set(ReplyProfiles::signatureEnabledKey, std::int64_t{0});
    // The integer 0 is not read as false, so the draft "Иван" still decides.
    EXPECT_TRUE(ReplyProfiles::signatureEnabled(defaults)) << "a switch of another type counts as absent";
    (void)defaults.set(ReplyProfiles::signatureEnabledKey, false);
    // A stored boolean wins over the draft, which is still there.
    EXPECT_FALSE(ReplyProfiles::signatureEnabled(defaults));
}

TEST_F(ReplyProfilesTest, TheInstructionsHoldTheParagraphsOfTheProfileAndKind) {
    const ReplyProfile mail{Medium::letter, Tone::automatic, Length::matchIncoming, "", ""};
    const auto exact = ReplyProfiles::codexInstructions(mail, ReplyTaskKind::reply);
    EXPECT_EQ(
        paragraphsOf(exact),
        (std::vector<std::string>{"Write a complete email body", "The spoken instruction is a content brief",
                                  "Match the level", "Length follows", "Do not invent a signature"}));
    // Lines are joined, not terminated: 5 + 7 + 3 = 15 lines need 14 breaks, so a trailing newline
    // or a blank line between paragraphs would fail here.
    EXPECT_EQ(std::ranges::count(exact, '\n'), 14) << "five lines, seven lines and three single lines";
    EXPECT_TRUE(exact.starts_with(
        "Write a complete email body, not a bare sentence.\nOpen with a greeting addressed"));
    EXPECT_TRUE(
        exact.ends_with("\nMatch the level of formality of the quoted message.\nLength follows the incoming "
                        "message: a three-line note does not deserve five paragraphs, and a detailed letter "
                        "is not answered with four words.\nDo not invent a signature or a name placeholder: "
                        "end with the sign-off line only."));

    struct Case {
        ReplyProfile profile;
        ReplyTaskKind kind;
        std::vector<std::string> paragraphs;
    };
    // The kind changes the wording of the automatic choices. With an automatic tone a reply gets
    // "Match the level" and a new text "Take the level"; matchIncoming gives "Length follows" for
    // a reply but "Cover everything" for a new text, which has no incoming message. A fixed tone
    // reads the same either way. In the chat case the signature "Иван" still yields "Never
    // append", and the rule of two spaces adds no paragraph.
    const Case cases[] = {
        {{Medium::automatic, Tone::formal, Length::brief, "", ""},
         ReplyTaskKind::compose,
         {"Decide from the spoken", "Use a formal", "Keep it short", "Do not invent a signature"}},
        {{Medium::chat, Tone::casual, Length::detailed, "Иван", "  "},
         ReplyTaskKind::automatic,
         {"This is a chat", "When the inferred task is a reply", "Use a relaxed", "Cover the points",
          "Never append"}},
        {{Medium::comment, Tone::neutral, Length::matchIncoming, "Иван", "x"},
         ReplyTaskKind::compose,
         {"This is a comment", "Use a plain", "Cover everything", "When the reply ends",
          "The user's own standing rule"}},
        {{Medium::automatic, Tone::automatic, Length::matchIncoming, "", ""},
         ReplyTaskKind::reply,
         {"First decide", "The spoken instruction is a content brief", "Match the level", "Length follows",
          "Do not invent a signature"}},
        {{Medium::letter, Tone::automatic, Length::matchIncoming, "", ""},
         ReplyTaskKind::compose,
         {"Write a complete email body", "Take the level", "Cover everything", "Do not invent a signature"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paragraphsOf(ReplyProfiles::codexInstructions(c.profile, c.kind)), c.paragraphs)
            << c.paragraphs.front();
    }
    // Translation gets no reply instructions at all, even with each field of the profile filled.
    EXPECT_EQ(ReplyProfiles::codexInstructions({Medium::letter, Tone::formal, Length::brief, "Иван", "x"},
                                               ReplyTaskKind::translate),
              "");
}

TEST_F(ReplyProfilesTest, TheSignatureKeepsItsInnerLineBreaksAndTheRuleFollowsItsIntroduction) {
    // Both strings carry outer blanks that must vanish, while the break between the two signature
    // lines must survive. The rule comes last because its introduction says it overrides what
    // stands above.
    const ReplyProfile profile{Medium::letter, Tone::automatic, Length::matchIncoming,
                               "\n Иван\nООО Ромашка \n", "  пиши на вы \n"};
    const auto text = ReplyProfiles::codexInstructions(profile, ReplyTaskKind::compose);
    EXPECT_TRUE(
        text.ends_with("append this signature on the following line, exactly as written, preserving its "
                       "line breaks:\nИван\nООО Ромашка\nThe user's own standing rule for this application, "
                       "which overrides the guidance above where they disagree: пиши на вы"))
        << text;
    // Each medium must survive the trip to its raw name and back, so no two media may share a
    // name.
    for (auto medium : ReplyProfile::allMedia()) {
        EXPECT_EQ(ReplyProfile::mediumOf(ReplyProfile::rawValue(medium)), medium);
    }
    // Raw names differ from the enumerator names here, so renaming an enumerator must not touch
    // them.
    EXPECT_EQ(ReplyProfile::rawValue(Length::brief), "short");
    EXPECT_EQ(ReplyProfile::rawValue(Medium::automatic), "auto");
    // Unknown names give no value rather than a default, and case matters.
    EXPECT_FALSE(ReplyProfile::lengthOf("match_context"));
    EXPECT_FALSE(ReplyProfile::toneOf("Formal"));
}

} // namespace
} // namespace marlet
