/*
 * Takes a plain-text paste through its stages on a simulated desktop and a hand-driven clock:
 * another application's copy, the temporary plain write, Command-V into the editor, and the return
 * of the original content. The tests step the clock from one stage to the next and read the
 * pasteboard, the editor's field, the badge and the log. The history, the controller and the
 * feedback are reached through shared(), so a test that pastes repeatedly must let earlier timers
 * run out or reckon with them.
 */
#include "clipboard/ClipboardManager.hpp"
#include "clipboard/PlainTextPasteController.hpp"
#include "clipboard/PlainTextPasteFeedback.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/ui/Bitmap.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace marlet {
namespace {

using platform::Pasteboard;
using platform::PasteboardItem;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

// Both texts must equal what the badge displays, because badge() recognises a message by searching
// the panel for it.
constexpr std::string_view success = "Вставлено без форматирования";
constexpr std::string_view changed = "Буфер изменился — вставка отменена";

// One item per map: its types in order with their data.
using ItemData = std::vector<std::pair<std::string, std::string>>;

// Another application's copy pasted as plain text into the stand-in editor, with the history
// polling as the app runs.
class PlainTextPasteTest : public testing::InstalledAppTest {
protected:
    // The editor is activated after both launches, so a test begins with it in front whatever
    // launching the writer did. The idle run lets that settle before the first paste.
    PlainTextPasteTest() {
        manager.startPolling();
        editor = launchEditor("com.example.Editor", "Editor", platform::TextField::make({.multiline = true}));
        writer = launch("com.example.Writer", "Writer");
        desktop.workspace().activate(editor.pid());
        clock.runUntilIdle();
    }

    // Ends with one poll interval, so the history has had its tick before a paste begins. Tests
    // that write to the pasteboard directly leave that tick out and choose their own moment.
    void copy(const std::vector<ItemData>& items) {
        std::vector<std::shared_ptr<PasteboardItem>> made;
        for (const auto& data : items) {
            auto item = PasteboardItem::make();
            for (const auto& [type, bytes] : data) {
                item->setData(type, bytes);
            }
            made.push_back(item);
        }
        pasteboard.writeFrom(writer->pid(), made);
        clock.advance(ClipboardManager::pollInterval);
    }
    std::vector<ItemData> onPasteboard() const {
        std::vector<ItemData> items;
        for (const auto& item : pasteboard.items()) {
            ItemData data;
            for (const auto& type : item->types()) {
                data.emplace_back(type, item->data(type).value_or("<none>"));
            }
            items.push_back(data);
        }
        return items;
    }
    // The target is the editor looked up by pid, not whichever application is in front at the
    // time.
    void paste() { controller.pastePlainText(desktop.workspace().runningApplication(editor.pid())); }
    // The badge's message, or none while no badge shows.
    std::optional<std::string> badge() const {
        const auto& panel = feedback.panel();
        if (!panel || !panel->window().isVisible()) {
            return std::nullopt;
        }
        for (std::string_view message : {success, changed}) {
            if (panel->findText(message)) {
                return std::string(message);
            }
        }
        // A visible badge with neither text gives "?", which matches neither an expected message
        // nor the absence of a badge.
        return "?";
    }
    std::vector<std::string> refusals() const { return logLinesStarting("plain paste: refused"); }

    ClipboardManager& manager = ClipboardManager::shared();
    PlainTextPasteController& controller = PlainTextPasteController::shared();
    PlainTextPasteFeedback& feedback = PlainTextPasteFeedback::shared();
    Pasteboard& pasteboard = desktop.pasteboard();
    Editor editor;
    std::shared_ptr<platform::StandInApp> writer;

    // The first item's string is what a paste should insert. The rich text and the second item,
    // with its private bytes, are what a careless restore would lose.
    const std::vector<ItemData> richCopy{
        {{"public.rtf", "{\\rtf1 \\b bold\\b0  words}"}, {"public.utf8-plain-text", "bold words"}},
        {{"public.utf8-plain-text", "second item"}, {"com.example.private", "\x01\x02"}}};
};

TEST_F(PlainTextPasteTest, RichTextLandsPlainAndEveryItemComesBackThreeSecondsLater) {
    copy(richCopy);
    const std::size_t recorded = manager.items().size();
    paste();
    clock.advance(PlainTextPasteController::targetDelay + PlainTextPasteController::commandVDelay);
    clock.runUntilIdle();
    EXPECT_EQ(editor.field->value(), "bold words");
    EXPECT_EQ(badge(), success);
    auto& window = feedback.panel()->window();
    EXPECT_EQ(window.level(), 25);
    EXPECT_EQ(window.collectionBehavior(), 273u);
    EXPECT_TRUE(window.ignoresMouseEvents());
    EXPECT_EQ(feedback.panel()->find("plain-paste-badge") != nullptr, true);
    // Counted from the badge's appearance: 1.34 s still shown, 1.36 s gone, then 1.63 s more to
    // 2.99 s with the plain text still in place, and 3.01 s with the copy restored.
    clock.advance(PlainTextPasteFeedback::shownFor - 0.01);
    EXPECT_EQ(badge(), success);
    clock.advance(0.02);
    EXPECT_EQ(badge(), std::nullopt) << "1.35 s";
    clock.advance(PlainTextPasteController::restoreDelay - PlainTextPasteFeedback::shownFor - 0.02);
    EXPECT_NE(onPasteboard(), richCopy) << "not before 3 s";
    clock.advance(0.02);
    EXPECT_EQ(onPasteboard(), richCopy);
    // Two more ticks give the history the chance to see the restored content, so an unchanged size
    // means it was passed over and not merely unseen yet.
    clock.advance(ClipboardManager::pollInterval * 2);
    EXPECT_EQ(manager.items().size(), recorded)
        << "the history records neither the plain write nor the restore";
    EXPECT_THAT(logLines(), Contains("plain paste: Cmd+V posted; original clipboard snapshot retained"));
    EXPECT_THAT(refusals(), IsEmpty());
}

// The delays as the person lives them: 0.15 s for the target, Command-V 0.07 s after the plain
// write, the clipboard back 3 s after Command-V.
TEST_F(PlainTextPasteTest, ThePlainWriteWaitsForTheTargetAndTheRestoreWaitsThreeSeconds) {
    copy(richCopy);
    paste();
    // The steps fall on either side of each deadline: 0.149 and 0.151 s around the plain write at
    // 0.15, 0.221 s just after Command-V at 0.22, then 3.219 and 3.221 s around the restore at
    // 3.22.
    clock.advance(0.149);
    EXPECT_EQ(onPasteboard(), richCopy) << "the target still coming to the front";
    clock.advance(0.002);
    EXPECT_EQ(onPasteboard().size(), 1u);
    EXPECT_EQ(pasteboard.string(), "bold words");
    clock.advance(0.07);
    EXPECT_EQ(editor.field->value(), "bold words");
    clock.advance(2.998);
    EXPECT_EQ(pasteboard.string(), "bold words") << "not before 3 s";
    clock.advance(0.002);
    EXPECT_EQ(onPasteboard(), richCopy);
}

TEST_F(PlainTextPasteTest, APasteStartedWhileAnotherApplicationIsInFrontBringsTheTargetForward) {
    copy(richCopy);
    // Puts the writer in front while paste() still names the editor, so the text can arrive only
    // if the controller activates its target first.
    desktop.workspace().activate(writer->pid());
    clock.runUntilIdle();
    paste();
    clock.advance(1);
    EXPECT_EQ(desktop.workspace().frontmostPid(), editor.pid());
    EXPECT_EQ(editor.field->value(), "bold words");
    EXPECT_THAT(refusals(), IsEmpty());
}

// Whitespace counts as content: three spaces go through untrimmed, while the empty string is
// refused as "no-plain-text" in the table below.
TEST_F(PlainTextPasteTest, ASpacesOnlyStringIsPastedAsItIs) {
    copy({{{"public.utf8-plain-text", "   "}}});
    paste();
    clock.advance(1);
    EXPECT_EQ(editor.field->value(), "   ");
}

TEST_F(PlainTextPasteTest, EveryRefusalLeavesTheClipboardAndOnlyAChangedClipboardShowsTheBadge) {
    // What disturbs the paste once it has been started: copy and switchApp strike before the plain
    // write, copyAfterTheWrite strikes between it and Command-V, and refuseWrites makes the write
    // itself fail.
    enum class During { nothing, copy, switchApp, copyAfterTheWrite, refuseWrites };
    struct Row {
        const char* reason;
        std::vector<ItemData> clipboard;
        // A function, because it has to run in its row's turn, after the editor is activated and
        // the clipboard filled; the row that launches and ends an application would otherwise do
        // so while the table is built.
        std::function<std::optional<platform::RunningApplication>()> target;
        During during;
        std::optional<std::string_view> badge;
    };
    auto theEditor = [this] { return desktop.workspace().runningApplication(editor.pid()); };
    auto pending = ItemData{{"public.utf8-plain-text", "shot"}};
    const Row rows[] = {
        {"no-frontmost-target", richCopy, [] { return std::nullopt; }, During::nothing, std::nullopt},
        {"no-frontmost-target", richCopy,
         [] { return platform::Desktop::current().workspace().currentApplication(); }, During::nothing,
         std::nullopt},
        {"no-frontmost-target", richCopy,
         [this] {
             // The record is taken while the application still runs and handed over after it has
             // ended, so the controller gets a target that exists but can no longer be pasted
             // into.
             auto gone = launch("com.example.Gone", "Gone");
             auto record = desktop.workspace().runningApplication(gone->pid());
             desktop.workspace().terminate(gone->pid());
             return record;
         },
         During::nothing, std::nullopt},
        {"protected-clipboard",
         {{{"public.utf8-plain-text", "hunter2"}, {"org.nspasteboard.ConcealedType", ""}}},
         theEditor,
         During::nothing,
         std::nullopt},
        {"no-plain-text", {{{"public.png", "png"}}}, theEditor, During::nothing, std::nullopt},
        {"no-plain-text", {{{"public.utf8-plain-text", ""}}}, theEditor, During::nothing, std::nullopt},
        {"clipboard-changed-before-paste", richCopy, theEditor, During::copy, changed},
        {"target-changed-before-paste", richCopy, theEditor, During::switchApp, std::nullopt},
        {"clipboard-changed-before-command-v", richCopy, theEditor, During::copyAfterTheWrite, changed},
        {"temporary-plain-write-failed", richCopy, theEditor, During::refuseWrites, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        // Lets the previous row's badge expire, since one left showing would fail a row that
        // expects none.
        clock.advance(5);
        desktop.workspace().activate(editor.pid());
        modify(editor, [](platform::TextField& field) { field.setValue(""); });
        copy(row.clipboard);
        // Reasons repeat between rows, so the count is compared with its value before the paste:
        // the third "no-frontmost-target" row expects one line more than the two before it left.
        const long before = logCount("plain paste: refused (" + std::string(row.reason) + ")");
        controller.pastePlainText(row.target());
        // Runs the work that needs no delay, so the disturbance below comes after the paste has
        // begun but before the target delay is over.
        clock.runUntilIdle();
        switch (row.during) {
        case During::nothing:
            break;
        case During::copy:
            pasteboard.writeStringFrom(writer->pid(), "copied meanwhile");
            break;
        case During::switchApp:
            desktop.workspace().activate(writer->pid());
            break;
        case During::copyAfterTheWrite:
            // Stops at 0.15 s, when the plain text has been written and Command-V is still 0.07 s
            // away, so the writer's copy replaces the plain text and not the original.
            clock.advance(PlainTextPasteController::targetDelay);
            pasteboard.writeStringFrom(writer->pid(), "copied meanwhile");
            break;
        case During::refuseWrites:
            pasteboard.refuseWrites(true);
            break;
        }
        // Reaches the moment Command-V would have been sent, 0.22 s after the start or 0.37 s in
        // the copyAfterTheWrite row, so an empty field shows that it was withheld.
        clock.advance(PlainTextPasteController::targetDelay + PlainTextPasteController::commandVDelay);
        clock.runUntilIdle();
        EXPECT_EQ(logCount("plain paste: refused (" + std::string(row.reason) + ")"), before + 1);
        EXPECT_EQ(badge(), row.badge);
        EXPECT_EQ(editor.field->value(), "");
        if (row.during == During::copy || row.during == During::copyAfterTheWrite) {
            EXPECT_EQ(pasteboard.string(), "copied meanwhile") << "the newer content stays";
        } else if (row.during != During::refuseWrites) {
            EXPECT_EQ(onPasteboard(), row.clipboard);
        }
        pasteboard.refuseWrites(false);
        clock.advance(PlainTextPasteController::restoreDelay);
    }
    // In the copyAfterTheWrite row the retained content is older than what the pasteboard holds,
    // so the restore must give way to the newer copy.
    EXPECT_THAT(logLines(),
                Contains("plain paste: clipboard restore skipped because another writer changed it"));
    EXPECT_THAT(logLines(), Not(Contains("plain paste: Cmd+V posted; original clipboard snapshot retained")));
}

TEST_F(PlainTextPasteTest, ASnapshotThatCannotHoldEveryTypeIsRefused) {
    auto item = PasteboardItem::make();
    item->setData("public.utf8-plain-text", "shot");
    // The item lists this type but has no data for it. The plain string alone could be pasted, yet
    // the original could not be put back whole, so the paste is refused before anything is
    // written.
    item->declareUnavailable("public.png");
    pasteboard.writeFrom(writer->pid(), {item});
    paste();
    clock.advance(1);
    EXPECT_EQ(logCount("plain paste: refused (clipboard-changed-before-snapshot)"), 1);
    // Of the three "clipboard-changed" reasons, this is the one that shows no badge.
    EXPECT_EQ(badge(), std::nullopt);
    // Compares the pointers, not the contents: the very same item is still there, so nothing was
    // written and put back.
    EXPECT_EQ(pasteboard.items().front(), item);
}

TEST_F(PlainTextPasteTest, ACopyAfterThePasteStaysAndASecondPasteGivesTheFirstBackFirst) {
    copy(richCopy);
    paste();
    // One second lies between Command-V at 0.22 s and the restore due at 3.22 s, so the next copy
    // arrives while the restore is pending.
    clock.advance(1);
    pasteboard.writeStringFrom(writer->pid(), "copied after");
    clock.advance(PlainTextPasteController::restoreDelay);
    EXPECT_EQ(pasteboard.string(), "copied after");
    EXPECT_THAT(logLines(),
                Contains("plain paste: clipboard restore skipped because another writer changed it"));

    copy(richCopy);
    modify(editor, [](platform::TextField& field) { field.setValue(""); });
    paste();
    clock.advance(1);
    EXPECT_EQ(pasteboard.string(), "bold words") << "the plain write";
    // The first restore is still pending here. It has to be carried out at once, or the second
    // paste would take the temporary "bold words" for the original and the rich text would be lost
    // for good.
    paste();
    clock.runUntilIdle();
    EXPECT_EQ(onPasteboard(), richCopy)
        << "the first paste gave the clipboard back before the second read it";
    clock.advance(1);
    // The field was not cleared between the two pastes, so the doubled text proves that both
    // arrived.
    EXPECT_EQ(editor.field->value(), "bold wordsbold words");
    clock.advance(PlainTextPasteController::restoreDelay);
    EXPECT_EQ(onPasteboard(), richCopy);
    // The rich copy was made twice but is listed once, ahead of the older "copied after"; the
    // plain writes and restores add no entries.
    std::vector<std::string> recorded;
    for (const auto& item : manager.items()) {
        recorded.push_back(item.text);
    }
    EXPECT_THAT(recorded, ::testing::ElementsAre("bold words", "copied after")) << "only the copies";
}

// The badge's card: 13 and 10 points of margin, 9 between the icon and the 11-point text, a 1-point
// border, corners of 16 points clipping the whole.
TEST_F(PlainTextPasteTest, TheBadgeIsARoundedCardOfItsOwnMeasures) {
    feedback.showSuccess();
    clock.runUntilIdle();
    ASSERT_TRUE(feedback.panel());
    // The fragments stop before the width and height, so the card's size is left open, and they
    // are searched for separately, so their order is not checked.
    const std::string drawn = feedback.panel()->dump();
    for (std::string_view part : {"PlainTextPasteBadge (0, 0, ", ") clip=rounded-rectangle(16)\n",
                                  "#plain-paste-badge (0, 0, ", ") clip=rounded-rectangle(16 continuous)\n",
                                  "insets=10,13,10,13\n", "spacing=9\n", "font=11 ", " width=1\n"}) {
        EXPECT_THAT(drawn, ::testing::HasSubstr(std::string(part)));
    }
}

// A new badge takes the place of the one showing, whose time starts again; with no screen at all
// it sits at the origin.
TEST_F(PlainTextPasteTest, ANewBadgeReplacesTheShownOneAndStartsItsTimeAgain) {
    feedback.showSuccess();
    clock.runUntilIdle();
    // A copy, not a reference, so the first panel can still be asked about its window after the
    // second has replaced it.
    const auto first = feedback.panel();
    ASSERT_TRUE(first);
    clock.advance(1);
    feedback.showChanged();
    clock.runUntilIdle();
    EXPECT_FALSE(first->window().isVisible()) << "the first badge is gone";
    EXPECT_EQ(badge(), changed);
    // This is 2.34 s after the first badge appeared. Had that badge's 1.35 s timer stayed in
    // force, it would have hidden the second one after only 0.35 s.
    clock.advance(PlainTextPasteFeedback::shownFor - 0.01);
    EXPECT_EQ(badge(), changed) << "its own 1.35 s";
    clock.advance(0.02);
    EXPECT_EQ(badge(), std::nullopt);

    desktop.screens().setScreens({});
    feedback.showSuccess();
    clock.runUntilIdle();
    ASSERT_TRUE(feedback.panel());
    EXPECT_EQ(feedback.panel()->window().frame().origin, (platform::Point{0, 0}));
}

TEST_F(PlainTextPasteTest, TheBadgeShowsTheAppsIconWhenItsBundleHasOne) {
    copy({{{"public.utf8-plain-text", "x"}}});
    paste();
    clock.advance(1);
    ASSERT_TRUE(feedback.panel());
    EXPECT_THAT(feedback.panel()->dump(), Not(::testing::HasSubstr("image"))) << "no icon, none shown";
    // The icon is added between two badges, so the second can show it only if the bundle is
    // consulted again for a new badge.
    ASSERT_TRUE(platform::ui::Bitmap(22, 22).writePng((bundle.resources() / "AppIcon.png").string()));
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet"}, {"CFBundleIconFile", "AppIcon"}});
    feedback.showSuccess();
    clock.runUntilIdle();
    EXPECT_THAT(feedback.panel()->dump(), ::testing::HasSubstr("AppIcon.png"));
}

} // namespace
} // namespace marlet
