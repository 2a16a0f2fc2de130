/*
 * Drives text delivery from the choice of route to its after-effects: typing characters directly,
 * or borrowing the clipboard and giving it back. Most tests put another application's copy on the
 * pasteboard first and then compare its contents or change count, so a stray write shows up even
 * when the text arrives correctly. Time moves only when a test advances the clock, which lets the
 * restore window, the audit delay and the remote-copy period be checked just before and just after
 * their limits.
 */
#include "delivery/Paste.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "delivery/tests/DeliveryTest.hpp"
#include "input/SecureInput.hpp"
#include "keyexit/SyntheticEventMarker.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;
using platform::Pasteboard;
using platform::PasteboardItem;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

constexpr int copyingApp = 4242;
const std::string stringType(Pasteboard::stringType);

class PasteTest : public marlet::testing::DeliveryTest {
protected:
    // Another application's copy: a picture item, a text item and an empty custom type.
    void personCopies() {
        auto picture = PasteboardItem::make();
        // The length is passed explicitly because the bytes include a zero, at which a plain C
        // string would end.
        picture->setData(std::string(Pasteboard::pngType), std::string("\x89PNG\r\n\x1a\n\0\x01", 10));
        auto text = PasteboardItem::make();
        text->setData(stringType, "the person's copy");
        // A type with no bytes must also survive a restore; contents() shows it as an empty
        // string, distinct from a type without data.
        text->setData("com.example.marker", "");
        pasteboard.writeFrom(copyingApp, {picture, text});
    }

    // Every item's types and bytes, in order.
    std::vector<std::vector<std::pair<std::string, std::optional<std::string>>>> contents() {
        // Item boundaries and type order are kept, so comparing two results detects merged items
        // or reordered types as well as changed bytes.
        std::vector<std::vector<std::pair<std::string, std::optional<std::string>>>> out;
        for (const auto& item : pasteboard.items()) {
            auto& row = out.emplace_back();
            for (const auto& type : item->types()) {
                row.emplace_back(type, item->data(type));
            }
        }
        return out;
    }

    // Bound to the base fixture's desktop, which is constructed before this member.
    Pasteboard& pasteboard = desktop.pasteboard();
};

} // namespace

TEST(PasteRouteTest, TheRouteRule) {
    using enum DictationInsertionRoute;
    const std::string twoHundred(200, 'a');
    const std::string twoHundredOne(201, 'a');
    struct Row {
        std::string text;
        bool remote;
        bool remoteCopy;
        DictationInsertionRoute route;
    };
    // The rows show which condition outranks which. Length sends 201 characters to the clipboard,
    // unless a copy from another device is present, when they are typed. A line break goes to the
    // clipboard even then, and a remote target takes the clipboard for a single word.
    const Row rows[] = {
        {twoHundred, false, false, directUnicode},   {twoHundredOne, false, false, clipboard},
        {twoHundredOne, false, true, directUnicode}, {"one\ntwo", false, true, clipboard},
        {"one\rtwo", false, false, clipboard},       {"word", true, false, clipboard},
        {"word", false, false, directUnicode},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Paste::chooseClipboardRoute(row.text, row.remote, row.remoteCopy), row.route)
            << row.text.size() << " remote=" << row.remote << " copy=" << row.remoteCopy;
    }
    // Each of these letters takes two bytes in UTF-8, so the string is 400 bytes long but sits
    // exactly on the limit of 200 characters.
    std::string twoHundredLetters;
    for (int i = 0; i < 200; ++i) {
        twoHundredLetters += "ё";
    }
    EXPECT_EQ(Paste::chooseClipboardRoute(twoHundredLetters, false, false), directUnicode)
        << "characters count, not bytes";
    // Spaces are not deliverable even with the second argument true, while line breaks alone are
    // deliverable with it and not without it.
    EXPECT_FALSE(Paste::hasDeliverableText("   ", true));
    EXPECT_FALSE(Paste::hasDeliverableText("\n", false));
    EXPECT_TRUE(Paste::hasDeliverableText("\n\r", true));
    // The identifier is recognised in capitals, and an application without one does not count as
    // remote.
    EXPECT_TRUE(Paste::isRemoteDesktopBundle("COM.TEAMVIEWER.TEAMVIEWER"));
    EXPECT_FALSE(Paste::isRemoteDesktopBundle(std::nullopt));
}

TEST_F(PasteTest, ARemoteDesktopTakesTheClipboardOnlyWithTheSettingOn) {
    launchEditor("COM.TEAMVIEWER.TEAMVIEWER", "TeamViewer");
    // The remote application in front is not enough by itself: the answer is false until the
    // setting is stored.
    EXPECT_FALSE(Paste::isRemoteClipboardPaste());
    platform::Defaults::standard().set(Paste::viaClipboardKey, true);
    EXPECT_TRUE(Paste::isRemoteClipboardPaste());
}

TEST_F(PasteTest, APasteGivesEveryItemBackAfterTheWindow) {
    // One text for each reason to use the clipboard: the first is one character over the limit,
    // the second is short but has a line break.
    for (const std::string& text : {std::string(201, 'x'), std::string("first line\nsecond line")}) {
        SCOPED_TRACE(text);
        auto editor = editorWith("");
        personCopies();
        const auto before = contents();
        // Starts empty so that a callback that never ran differs from one that reported failure.
        std::optional<bool> completed;
        Paste::pasteText(text, TextWriteOrigin::dictation, false, {}, [&](bool ok) { completed = ok; });
        // While the paste is under way the pasteboard carries the transient type, the usual sign
        // to clipboard managers that the contents are temporary.
        EXPECT_THAT(pasteboard.types(), Contains(std::string(Pasteboard::transientType)));
        clock.advance(0.5);
        EXPECT_EQ(completed, true);
        EXPECT_EQ(editor.field->value(), text);
        EXPECT_THAT(logLines(), Contains("paste: clipboard read 0 ms after ⌘V"));
        // 0.5 + 2.4 puts the clock at 2.9 s, just inside the window; the next 0.2 s takes it to
        // 3.1 s, past the restore.
        clock.advance(2.4);
        EXPECT_NE(contents(), before) << "the window is 3.0 s";
        clock.advance(0.2);
        EXPECT_EQ(contents(), before);
        EXPECT_THAT(logLines(),
                    Contains("paste: clipboard restored 3000 ms after ⌘V (fixed window, first read 0ms)"));
    }
}

TEST_F(PasteTest, DirectTypingLeavesThePasteboardAloneAndIsAudited) {
    auto editor = editorWith("");
    personCopies();
    const auto changeCount = pasteboard.changeCount();
    EXPECT_EQ(deliver("Привет world 2025"), true);
    EXPECT_EQ(editor.field->value(), "Привет world 2025");
    EXPECT_EQ(pasteboard.changeCount(), changeCount);
    // Two events for each character: 17 characters make 34 events. Graphemes are counted because
    // the Cyrillic letters take more than one byte.
    ASSERT_EQ(received.size(), 2 * platform::Text::graphemeCount("Привет world 2025"));
    for (const auto& event : received) {
        EXPECT_TRUE(SyntheticEventMarker::isOwnEvent(event));
        // The key code stays 0 throughout, so the text travels in the event's characters and does
        // not depend on the keyboard layout.
        EXPECT_EQ(event.keyCode(), 0);
    }
    EXPECT_EQ(received.front().characters(), "П");
    EXPECT_THAT(logLines(), Contains("paste: typed 17 chars directly (no clipboard) in 0 ms"));
    // Long enough for the delayed audit to run; without this wait the absence of warnings would
    // prove nothing.
    clock.advance(5);
    EXPECT_TRUE(logLinesStarting("⚠ paste/audit:").empty()) << "the audit found the text";
    EXPECT_TRUE(logLinesStarting("insert-repair:").empty());
}

TEST_F(PasteTest, TheAuditFollowsTheTypingByItsDelay) {
    auto editor = editorWith("");
    Paste::pasteText("short", TextWriteOrigin::dictation);
    clock.advance(0.1);
    // The replacement has the same length and differs in one letter, so the audit has to compare
    // the text and not just its size.
    modify(editor, [](platform::TextField& field) { field.setValue("shirt"); });
    // The clock reaches 0.44 s with no warning, and the next 0.01 s brings it. The change at 0.1 s
    // did not postpone the audit.
    clock.advance(0.34);
    EXPECT_TRUE(logLinesStarting("⚠ paste/audit:").empty());
    clock.advance(0.01);
    EXPECT_EQ(logLinesStarting("⚠ paste/audit:").size(), 1u);
}

TEST_F(PasteTest, SecureInputRefusesBeforeAnythingIsWritten) {
    auto editor = launchEditor("com.example.Login", "Login", platform::TextField::make({.secure = true}));
    personCopies();
    const auto changeCount = pasteboard.changeCount();
    // 300 characters would take the clipboard route, so the unchanged count shows that the refusal
    // comes before the pasteboard is written.
    EXPECT_EQ(deliver(std::string(300, 'p')), false);
    EXPECT_EQ(editor.field->value(), "");
    EXPECT_EQ(pasteboard.changeCount(), changeCount);
    EXPECT_THAT(logLines(),
                Contains("⚠ paste cancelled: the field under the caret is a password field (HC-02 at "
                         "paste) - the dictation stays in history"));

    auto blind = launchEditor("com.example.Blind", "Blind");
    clock.runUntilIdle();
    // From here the field cannot be queried, and secure input is on for the same process. With
    // both true, delivery refuses even a single word.
    blind.app->refuseAccessibility(platform::AXError::cannotComplete);
    desktop.inputEvents().enableSecureEventInput(blind.pid());
    // Polling has to start and the clock has to settle before the delivery below.
    SecureInput::startPolling();
    clock.runUntilIdle();
    EXPECT_EQ(deliver("word"), false);
    EXPECT_EQ(blind.field->value(), "");
    EXPECT_THAT(logLines(),
                Contains("⚠ paste cancelled: secure input active and the field cannot be identified (AX "
                         "silent) - possibly a password, not risking it; the dictation stays in history"));
}

TEST_F(PasteTest, RefusalsAnswerFalseAndTouchNothing) {
    auto editor = editorWith("");
    personCopies();
    const auto changeCount = pasteboard.changeCount();
    EXPECT_EQ(deliver("   "), false);
    EXPECT_EQ(logCount("⚠ paste cancelled: empty text (clipboard untouched)"), 1);
    const auto linesBefore = logLines().size();
    // The last argument is the caller's own check. Its false stops the delivery without a log
    // line, unlike the empty text above.
    EXPECT_EQ(deliver("word", TextWriteOrigin::dictation, false, [] { return false; }), false);
    EXPECT_EQ(logLines().size(), linesBefore) << "a refusal by the caller's check is silent";
    EXPECT_EQ(pasteboard.changeCount(), changeCount);
    EXPECT_EQ(editor.field->value(), "");
}

TEST_F(PasteTest, ACopyArrivingFromAnotherDeviceIsTypedAroundForThreeMinutes) {
    auto editor = editorWith("");
    auto arriving = PasteboardItem::make();
    // The marker type holds no bytes; its presence is what identifies a copy from another device.
    arriving->setData(std::string(Pasteboard::remoteClipboardType), "");
    arriving->setData(stringType, "from the phone");
    pasteboard.writeFrom(copyingApp, {arriving});
    const auto changeCount = pasteboard.changeCount();
    // At 201 characters this would normally be pasted, so typing it shows that the arriving copy
    // changed the route.
    const std::string text(201, 'y');
    EXPECT_EQ(deliver(text), true);
    EXPECT_EQ(editor.field->value(), text) << "typed, not pasted";
    EXPECT_EQ(pasteboard.changeCount(), changeCount);
    auto& manager = ClipboardManager::shared();
    EXPECT_TRUE(manager.isRemoteCopyInProgress(pasteboard));
    // The copy still counts as in progress after 179 seconds and no longer does after 180, so a
    // stalled arrival cannot hold the clipboard route back forever.
    clock.advance(179);
    EXPECT_TRUE(manager.isRemoteCopyInProgress(pasteboard));
    clock.advance(1);
    EXPECT_FALSE(manager.isRemoteCopyInProgress(pasteboard));
}
