#include "clipboard/ClipboardManager.hpp"
#include "delivery/Paste.hpp"
#include "delivery/tests/DeliveryTest.hpp"
#include "input/InputRouter.hpp"
#include "input/tap/InputTap.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "shell/InputHandlers.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;
using platform::Pasteboard;
using platform::PasteboardItem;
using ::testing::Contains;

namespace {

constexpr int writingApp = 4242;

// The clipboard route with the input tap running as the app runs it, so the person's Command key
// takes the pasteboard back through the app's own path.
class ClipboardPasteTest : public marlet::testing::DeliveryTest {
protected:
    ClipboardPasteTest() {
        registerInputHandlers(InputRouter::shared());
        startInputTap();
        clock.advance(1.0);
        editor = editorWith("");
    }

    // Pastes through the clipboard without running the clock; the completion lands in `completed`.
    void paste(const std::string& text, Paste::ClipboardPasteOptions options = {}) {
        completed.reset();
        options.completion = [this](bool ok) {
            EXPECT_FALSE(completed) << "the completion is called once";
            completed = ok;
        };
        Paste::pasteThroughClipboard(text, TextWriteOrigin::history, std::move(options));
    }

    Pasteboard& pasteboard = desktop.pasteboard();
    Editor editor;
    std::optional<bool> completed;
};

} // namespace

TEST_F(ClipboardPasteTest, TheClipboardComesBackAfterTheWindowUnlessSomeoneElseWrote) {
    enum class During { nothing, foreignWrite, leftCommand, rightCommand, secondPaste };
    struct Row {
        const char* name;
        During during; // 1 s after Command-V
        const char* atOneSecond;
        const char* atThreeSeconds;
        const char* atFiveSeconds;
    };
    const Row rows[] = {
        {"nobody else", During::nothing, "pasted", "the person's copy", "the person's copy"},
        {"another application writes", During::foreignWrite, "copied meanwhile", "copied meanwhile",
         "copied meanwhile"},
        {"the person presses left Command", During::leftCommand, "the person's copy", "the person's copy",
         "the person's copy"},
        {"right Command is no reason", During::rightCommand, "pasted", "the person's copy",
         "the person's copy"},
        {"a second paste gives the first back before its copy", During::secondPaste, "second", "second",
         "the person's copy"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pasteboard.writeStringFrom(writingApp, "the person's copy");
        paste("pasted");
        clock.advance(0.07);
        ASSERT_EQ(completed, true);
        clock.advance(1);
        switch (row.during) {
        case During::nothing:
            break;
        case During::foreignWrite:
            pasteboard.writeStringFrom(writingApp, "copied meanwhile");
            break;
        case During::leftCommand:
            desktop.inputEvents().pressKey(platform::KeyCode::command);
            break;
        case During::rightCommand:
            desktop.inputEvents().pressKey(platform::KeyCode::rightCommand);
            break;
        case During::secondPaste:
            paste("second");
            clock.advance(0.07);
            break;
        }
        clock.runUntilIdle();
        EXPECT_EQ(pasteboard.string(), row.atOneSecond);
        clock.advance(2);
        EXPECT_EQ(pasteboard.string(), row.atThreeSeconds);
        clock.advance(2);
        EXPECT_EQ(pasteboard.string(), row.atFiveSeconds);
        EXPECT_FALSE(ClipboardManager::shared().abandonLease()) << "every lease has ended";
        desktop.inputEvents().releaseKey(platform::KeyCode::command);
        desktop.inputEvents().releaseKey(platform::KeyCode::rightCommand);
        clock.runUntilIdle();
    }
    EXPECT_THAT(logLines(),
                Contains("clipboard: physical ⌘ - internal write cancelled, contents restored immediately"));
    EXPECT_THAT(logLines(),
                Contains("paste: the clipboard was rewritten by someone else within 3000 ms after ⌘V - "
                         "the old clipboard is not put back over it (Editor)"));
}

// At some instants the window's end less the Command-V's instant falls short of the window by less
// than the clock can add to the end: the restore still comes.
TEST_F(ClipboardPasteTest, TheClipboardComesBackWhereverTheCommandVFallsOnTheClock) {
    constexpr double settle = 0.07;
    constexpr double window = 3.0;
    const auto stuck = [&](double sent) {
        const double end = sent + window;
        return end - sent < window && end + (window - (end - sent)) == end;
    };
    while (!stuck(clock.uptime() + settle)) {
        clock.advance(0.01);
    }
    pasteboard.writeStringFrom(writingApp, "the person's copy");
    paste("pasted");
    clock.advance(settle);
    ASSERT_EQ(completed, true);
    clock.advance(window + 0.5);
    EXPECT_EQ(pasteboard.string(), "the person's copy");
    EXPECT_FALSE(ClipboardManager::shared().abandonLease());
}

TEST_F(ClipboardPasteTest, ContentThatCannotComeBackIsNeverReplaced) {
    auto screenshot = PasteboardItem::make();
    screenshot->setData(std::string(Pasteboard::pngType), "");
    auto arriving = PasteboardItem::make();
    arriving->setData(std::string(Pasteboard::remoteClipboardType), "");
    arriving->declareUnavailable(std::string(Pasteboard::stringType));
    struct Row {
        std::shared_ptr<PasteboardItem> item;
        const char* line;
    };
    const Row rows[] = {
        {screenshot,
         "⚠ paste refused: the clipboard holds content that cannot be fully read back (a pending "
         "screenshot or a file from another device); replacing it would lose it. Text not inserted (6 "
         "chars), origin=history; a dictation stays in history"},
        {arriving,
         "⚠ paste cancelled: copy from another device in the clipboard not fully read (transfer still "
         "running?) - cannot replace it without loss; the dictation is in history"},
    };
    for (const Row& row : rows) {
        pasteboard.writeFrom(writingApp, {row.item});
        const auto changeCount = pasteboard.changeCount();
        paste("pasted");
        clock.advance(1);
        EXPECT_EQ(completed, false);
        EXPECT_EQ(pasteboard.changeCount(), changeCount);
        EXPECT_EQ(logCount(row.line), 1);
    }
    EXPECT_EQ(editor.field->value(), "");
}

TEST_F(ClipboardPasteTest, CommandInTheSettleDelayGivesThePasteboardBackAtOnce) {
    pasteboard.writeStringFrom(writingApp, "the person's copy");
    paste("pasted");
    clock.advance(0.03);
    desktop.inputEvents().pressKey(platform::KeyCode::command);
    clock.advance(0.01);
    EXPECT_EQ(pasteboard.string(), "the person's copy");
    clock.advance(0.1);
    EXPECT_EQ(completed, false);
    EXPECT_EQ(logCount("paste: cancelled by the user's ⌘ before Cmd+V was sent"), 1);
    desktop.inputEvents().releaseKey(platform::KeyCode::command);
    clock.runUntilIdle();
    EXPECT_EQ(editor.field->value(), "");
}

TEST_F(ClipboardPasteTest, AScreenshotBeforeCommandVStopsThePaste) {
    pasteboard.writeStringFrom(writingApp, "the person's copy");
    paste("pasted");
    clock.advance(0.03);
    pasteboard.writeStringFrom(writingApp, "screenshot");
    clock.advance(5);
    EXPECT_EQ(completed, false);
    EXPECT_EQ(pasteboard.string(), "screenshot");
    EXPECT_EQ(editor.field->value(), "");
    EXPECT_EQ(
        logCount("⚠ paste refused: another app wrote the clipboard before Cmd+V (a screenshot?) - sending "
                 "Cmd+V would paste that instead. Text not inserted (6 chars), origin=history; a dictation "
                 "stays in history"),
        1);
}

TEST_F(ClipboardPasteTest, OnlyTheSettleGatesFirstAnswerCounts) {
    pasteboard.writeStringFrom(writingApp, "the person's copy");
    std::function<void(bool)> decide;
    Paste::ClipboardPasteOptions options;
    options.settleGate = [&](std::function<void(bool)> decision) { decide = std::move(decision); };
    paste("pasted", std::move(options));
    clock.advance(0.07);
    ASSERT_TRUE(decide);
    EXPECT_FALSE(completed) << "the paste waits for the gate";
    decide(true);
    decide(false);
    decide(true);
    clock.runUntilIdle();
    EXPECT_EQ(completed, true);
    EXPECT_EQ(editor.field->value(), "pasted");
}

TEST_F(ClipboardPasteTest, ARestoreThatWroteNothingIsNotReportedAsARestore) {
    pasteboard.writeStringFrom(writingApp, "the person's copy");
    paste("pasted");
    clock.advance(1);
    pasteboard.refuseWrites(true);
    clock.advance(3);
    EXPECT_TRUE(logLinesStarting("paste: clipboard restored").empty());
    EXPECT_THAT(logLines(),
                Contains("⚠ paste: the clipboard was not restored 3000 ms after ⌘V - writing the items "
                         "back failed (Editor)"));
}

// Every way a paste through the clipboard ends, as the caller, the person and the log see it: when
// the completion comes and what it says, whether the text reached the field, what the pasteboard holds
// then and once the restore window has passed, and the paste's lines.
TEST_F(ClipboardPasteTest, EveryEndOfAPasteIsTimedReportedAndLeavesThePasteboardRight) {
    const std::string person = "the person's copy";
    enum class Scene {
        copyArriving,
        screenshotPending,
        writesRefused,
        gateSaysNo,
        commandPressed,
        validationSaysNo,
        screenshotTaken,
        chordWithErase,
        chordRefused,
        local,
        remoteDesktop,
    };
    struct Row {
        const char* outcome;
        Scene scene;
        double endsAt; // seconds after the paste began
        bool delivered;
        std::optional<std::string> afterEnd; // the pasteboard's text when the completion came
        std::vector<std::string> lines;
    };
    const std::string notInserted =
        "Text not inserted (6 chars), origin=history; a dictation stays in history";
    const std::vector<std::string> restored = {
        "paste: clipboard read 0 ms after ⌘V",
        "paste: clipboard restored 3000 ms after ⌘V (fixed window, first read 0ms)"};
    const Row rows[] = {
        {"aborted-remote-copy-unpreservable",
         Scene::copyArriving,
         0,
         false,
         std::nullopt,
         {"⚠ paste cancelled: copy from another device in the clipboard not fully read (transfer still "
          "running?) - cannot replace it without loss; the dictation is in history"}},
        {"aborted-incomplete-clipboard-snapshot",
         Scene::screenshotPending,
         0,
         false,
         std::nullopt,
         {"⚠ paste refused: the clipboard holds content that cannot be fully read back (a pending "
          "screenshot or a file from another device); replacing it would lose it. " +
          notInserted}},
        {"clipboard-changed-before-write",
         Scene::writesRefused,
         0,
         false,
         std::nullopt,
         {"paste: read canary not set - clipboard written eagerly, restore by timer",
          "⚠ paste refused: another app wrote the clipboard while Marlet was publishing. " + notInserted}},
        {"target-changed-after-settle", Scene::gateSaysNo, 0.07, false, person, {}},
        {"cancelled-before-cmd-v",
         Scene::commandPressed,
         0.07,
         false,
         person,
         {"paste: cancelled by the user's ⌘ before Cmd+V was sent"}},
        {"target-changed-before-cmd-v", Scene::validationSaysNo, 0.07, false, person, {}},
        {"clipboard-changed-before-cmd-v",
         Scene::screenshotTaken,
         0.07,
         false,
         "screenshot",
         {"paste: the clipboard was rewritten by someone else within -1 ms after ⌘V - the old clipboard is "
          "not put back over it (Editor)",
          "⚠ paste refused: another app wrote the clipboard before Cmd+V (a screenshot?) - sending Cmd+V "
          "would paste that instead. " +
              notInserted}},
        {"guarded-chord-cannot-erase", Scene::chordWithErase, 0.07, false, person, {}},
        {"guarded-chord-refused", Scene::chordRefused, 0.07, false, person, {}},
        {"cmd-v-posted",
         Scene::local,
         0.07,
         true,
         "pasted",
         {"paste: Cmd+V sent (6 chars, settle 70ms)", restored[0], restored[1]}},
        {"cmd-v-posted-remote",
         Scene::remoteDesktop,
         0.5,
         true,
         "pasted",
         {"Remote paste: clipboard settling delay is 500 ms",
          "paste: Cmd+V sent (6 chars, settle 500ms, remote)", restored[0], restored[1]}},
    };
    const auto pasteLines = [] {
        std::vector<std::string> lines;
        for (const auto& line : logLines()) {
            if (line.starts_with("paste: ") || line.starts_with("⚠ paste") ||
                line.starts_with("Remote paste")) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.outcome);
        const bool remote = row.scene == Scene::remoteDesktop;
        ASSERT_TRUE(platform::Defaults::standard().set(Paste::viaClipboardKey, remote));
        Editor target = remote ? launchEditor("COM.TEAMVIEWER.TEAMVIEWER", "TeamViewer") : editorWith("");
        clock.runUntilIdle();
        auto item = PasteboardItem::make();
        if (row.scene == Scene::copyArriving) {
            item->setData(std::string(Pasteboard::remoteClipboardType), "");
            item->declareUnavailable(std::string(Pasteboard::stringType));
        } else if (row.scene == Scene::screenshotPending) {
            item->setData(std::string(Pasteboard::pngType), "");
        } else {
            item->setData(std::string(Pasteboard::stringType), person);
        }
        pasteboard.writeFrom(writingApp, {item});
        pasteboard.refuseWrites(row.scene == Scene::writesRefused);
        int erased = 0;
        int chords = 0;
        std::optional<bool> untouched;
        Paste::ClipboardPasteOptions options;
        if (row.scene == Scene::gateSaysNo) {
            options.settleGate = [](auto decide) { decide(false); };
        } else if (row.scene == Scene::validationSaysNo) {
            options.validation = [] { return false; };
        } else if (row.scene == Scene::chordWithErase || row.scene == Scene::chordRefused) {
            options.guardedChord = [&](Paste::Check leaseUntouched) {
                ++chords;
                untouched = leaseUntouched();
                return false;
            };
            if (row.scene == Scene::chordWithErase) {
                options.eraseStep = [&] { ++erased; };
            }
        }
        const auto linesBefore = pasteLines().size();
        const double start = clock.uptime();
        paste("pasted", std::move(options));
        if (row.endsAt > 0) {
            clock.advanceTo(start + 0.03);
            if (row.scene == Scene::commandPressed) {
                desktop.inputEvents().pressKey(platform::KeyCode::command);
            } else if (row.scene == Scene::screenshotTaken) {
                pasteboard.writeStringFrom(writingApp, "screenshot");
            }
            clock.advanceTo(start + row.endsAt - 0.001);
            EXPECT_FALSE(completed) << "the settle delay is " << row.endsAt << " s";
            clock.advanceTo(start + row.endsAt);
        }
        EXPECT_EQ(completed, row.delivered);
        EXPECT_EQ(pasteboard.string(), row.afterEnd);
        clock.advance(3.5);
        EXPECT_EQ(pasteboard.string(), row.delivered ? person : row.afterEnd) << "after the restore window";
        EXPECT_EQ(target.field->value(), row.delivered ? "pasted" : "");
        const auto lines = pasteLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(linesBefore), lines.end()),
                  row.lines);
        EXPECT_EQ(erased, 0) << "a refused paste erases nothing";
        EXPECT_EQ(chords, row.scene == Scene::chordRefused ? 1 : 0);
        if (chords) {
            EXPECT_EQ(untouched, true) << "the chord's guard answers whether the lease is untouched";
        }
        pasteboard.refuseWrites(false);
        desktop.inputEvents().releaseKey(platform::KeyCode::command);
        clock.runUntilIdle();
    }
}
