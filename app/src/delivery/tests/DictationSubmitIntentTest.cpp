/*
 * Follows a dictation that is to end with Return: an intent is armed on the focused field, the
 * text is delivered, and submit then checks the field on the test clock before sending the key.
 * Return is sent only if the insertion is verified and neither focus nor typed input has changed;
 * otherwise the text stays and a log line gives the reason. Arming has to come before delivery,
 * because verification depends on what the field held beforehand.
 */
#include "delivery/DictationSubmitIntent.hpp"

#include "delivery/tests/DeliveryTest.hpp"
#include "keyexit/SyntheticEventMarker.hpp"
#include "layout/LayoutSwitcher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;
using ::testing::Contains;

namespace {

class DictationSubmitIntentTest : public marlet::testing::DeliveryTest {
protected:
    Editor chat(std::string value = "") {
        auto editor = launchEditor("com.example.Chat", "Chat", platform::TextField::make({.value = value}));
        // Lets the launch settle, so that the new field has the focus before a test arms its
        // intent.
        clock.runUntilIdle();
        return editor;
    }
    std::vector<std::string> returnLines() const { return logLinesStarting("dictation Return:"); }
};

} // namespace

TEST_F(DictationSubmitIntentTest, VerifiedTextGetsOneMarkedReturnInTheSameField) {
    auto editor = chat();
    auto intent = DictationSubmitIntent::arm(std::nullopt);
    ASSERT_TRUE(intent);
    EXPECT_EQ(deliver("see you"), true);
    // Drops the events of the delivery itself, so that what is counted below belongs to the Return
    // alone.
    received.clear();
    intent->submit("see you");
    clock.advance(3);
    EXPECT_EQ(editor.field->returnCount(), 1);
    // One Return is two events, the press and the release. Key code 36 is Return on macOS, and
    // zero flags mean that no modifier goes with it.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received.front().keyCode(), 36);
    EXPECT_EQ(received.front().flags, 0u);
    EXPECT_TRUE(SyntheticEventMarker::isOwnEvent(received.front()));
    EXPECT_EQ(returnLines(), std::vector<std::string>{
                                 "dictation Return: inserted text verified; Return sent to original field"});
}

TEST_F(DictationSubmitIntentTest, AChangeOfFocusOrATypedKeySendsNothing) {
    // Each round launches its own chat field, so the second starts with the focus back in a chat
    // and a newly armed intent.
    for (bool switchApp : {true, false}) {
        SCOPED_TRACE(switchApp ? "another application" : "a typed key");
        auto editor = chat();
        auto intent = DictationSubmitIntent::arm(std::nullopt);
        ASSERT_TRUE(intent);
        EXPECT_EQ(deliver("see you"), true);
        if (switchApp) {
            launchEditor("com.example.Other", "Other");
        } else {
            // Reports a typed key without moving the focus, so the input check is tested by
            // itself.
            LayoutSwitcher::shared().noteTypedKey();
        }
        intent->submit("see you");
        clock.advance(3);
        EXPECT_EQ(editor.field->returnCount(), 0);
        EXPECT_THAT(returnLines(),
                    Contains("dictation Return: focus or user input changed; text left without sending"));
    }
}

TEST_F(DictationSubmitIntentTest, AFieldThatAlreadyHeldTheTextIsNeverVerified) {
    auto editor = chat("see you");
    auto intent = DictationSubmitIntent::arm(std::nullopt);
    ASSERT_TRUE(intent);
    // Nothing was delivered: finding the text in the field proves no insertion if it was there
    // when the intent was armed.
    intent->submit("see you");
    // Stops just short of the last check; the 0.1 s below carries the clock past 2.53 s, to 2.6 s.
    clock.advance(2.5);
    EXPECT_TRUE(returnLines().empty()) << "the fourth check ends 2.53 s after the submit";
    clock.advance(0.1);
    EXPECT_EQ(returnLines(),
              std::vector<std::string>{
                  "dictation Return: insertion not verified; text left in field without sending"});
    EXPECT_EQ(editor.field->returnCount(), 0);
}

TEST_F(DictationSubmitIntentTest, ASecureFieldGetsNoIntent) {
    launchEditor("com.example.Login", "Login", platform::TextField::make({.secure = true}));
    clock.runUntilIdle();
    // Arming itself refuses and logs at once, so a caller has to cope with having no intent.
    EXPECT_FALSE(DictationSubmitIntent::arm(std::nullopt));
    EXPECT_EQ(returnLines(),
              std::vector<std::string>{
                  "dictation Return: field is not readable/editable; recording will finish without sending"});
}

TEST(DictationAutoSubmitPolicyTest, TheVerificationRule) {
    using DictationAutoSubmitPolicy::insertionVerified;
    EXPECT_FALSE(insertionVerified("", "x", "", std::nullopt));
    EXPECT_TRUE(insertionVerified("", "hi there", "hi there", std::nullopt));
    // Three equal strings show no change and fail; the same three pass once the fourth argument
    // says that live typing had already put the text there.
    EXPECT_FALSE(insertionVerified("hi there", "hi there", "hi there", std::nullopt));
    EXPECT_TRUE(insertionVerified("hi there", "hi there", "hi there", std::string("hi there")))
        << "live typing typed it all before Return";
    // The two calls differ only in the second argument: with "hi" typed live, "hi" is not enough,
    // and it takes the full "hi there" to pass.
    EXPECT_FALSE(insertionVerified("hi", "hi", "hi there", std::string("hi")));
    EXPECT_TRUE(insertionVerified("hi", "hi there", "hi there", std::string("hi")));
}
