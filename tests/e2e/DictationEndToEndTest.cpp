// Dictation from the key to the field: the app launched in this process on the stand-in desktop with
// its real recognition worker, the stand-in microphone playing tone speech while a trigger key is
// held, and what lands in the stand-in text editor, on the pasteboard, in the screen reply, the
// recent dictations, the recording hold and the log. The worker answers in real time; everything else
// runs on the manual clock.

#include "ai/CloudConsent.hpp"
#include "delivery/DictationRemainder.hpp"
#include "delivery/ReturnOfferPlateCopy.hpp"
#include "delivery/ReturnOfferPlatePanel.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/RecordingHold.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/Pasteboard.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "recognition/NativePilot.hpp"
#include "screenreply/ScreenReplyCoordinator.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

using namespace marlet;
using marlet::testing::DictationDesk;
using platform::Pasteboard;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class DictationEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desk.ready()) << "the recognition worker never said it was ready"; }

    void personCopies() { desk.anotherAppCopies(); }
    Pasteboard& pasteboard() { return desk.desktop.pasteboard(); }
    DictationDesk::PasteboardContents contents() { return desk.pasteboardContents(); }

    // The dictation's log lines that start with `prefix`.
    std::vector<std::string> dictationLines(std::string_view prefix) const {
        return desk.logSinceMarkStarting(prefix);
    }
    // The phases of the dictation's requests, in order.
    std::vector<std::string> phases() const {
        std::vector<std::string> found;
        for (const auto& line : dictationLines(phasePrefix)) {
            // Takes what stands between the prefix and the next space: “phase=begin request=…”
            // gives “begin”.
            found.push_back(
                line.substr(phasePrefix.size(), line.find(' ', phasePrefix.size()) - phasePrefix.size()));
        }
        return found;
    }
    // The line of a phase; empty when there is none.
    std::string phaseLine(std::string_view phase) const {
        // The space after the name makes it match whole: asking for “live” does not find
        // “live-final”.
        const auto lines = dictationLines(std::string(phasePrefix) + std::string(phase) + " ");
        return lines.empty() ? "" : lines.front();
    }
    static constexpr std::string_view phasePrefix = "Dictation pipeline: phase=";

    // The dictation's log, for a failure's message.
    std::string log() const { return desk.logTextSinceMark(); }
    long count(std::string_view prefix) const { return static_cast<long>(dictationLines(prefix).size()); }

    // Each request that began completed exactly once, and no worker process outlives the app.
    void expectEveryRequestCompletedOnceAndNoChildLeft() {
        // Quitting comes first because the checks are about the finished app, so a test calls this
        // last.
        desk.quit();
        // The whole log and not just the part since the mark, so the dictations before a test's
        // last mark are counted too.
        const auto lines = DictationDesk::logLines();
        // Gives “request=” with its value, up to the next space or the line's end. The line has to
        // hold “request=”.
        auto requestOf = [](const std::string& line) {
            const auto at = line.find("request=");
            return line.substr(at, line.find(' ', at) - at);
        };
        std::map<std::string, int> completions;
        for (const auto& line : lines) {
            if (line.starts_with("Dictation pipeline: phase=begin ")) {
                // Started at 0, so a request that began and never completed is still in the map
                // and fails the count of 1.
                completions.emplace(requestOf(line), 0);
            }
        }
        // Without this a log with no request at all would pass the loop below.
        EXPECT_FALSE(completions.empty());
        for (const auto& line : lines) {
            if (line.starts_with(DictationDesk::completionLine)) {
                ++completions[requestOf(line)];
            }
        }
        for (const auto& [request, count] : completions) {
            EXPECT_EQ(count, 1) << request;
        }
        // A measurement the last health pulse started ends by itself; a worker would not.
        marlet::testing::runMainUntil([] { return DictationDesk::childProcesses().empty(); }, 10);
        // The wait's own result is not looked at: this check names the processes that are left.
        EXPECT_THAT(DictationDesk::childProcesses(), IsEmpty());
    }

    // The folder has to exist, since directory_iterator throws when it cannot open it. Entries
    // come in no set order, so callers may rely on the count only.
    std::vector<std::filesystem::path> heldRecordings() const {
        std::vector<std::filesystem::path> held;
        for (const auto& entry : std::filesystem::directory_iterator(RecordingHold::recordingFolder())) {
            if (entry.path().filename().string().starts_with(RecordingHold::prefix)) {
                held.push_back(entry.path());
            }
        }
        return held;
    }

    // A browser window beside the editor, a click away, with the editor frontmost and the log marked.
    std::shared_ptr<platform::StandInApp> browserBesideTheEditor() {
        auto browser = platform::StandInApps::launchBrowser(desk.desktop.workspace());
        browser->modify([&] {
            for (const auto& child : browser->accessibilityRoot()->children()) {
                if (child->role() == "AXWindow") {
                    // Spans x from 1020 to 1400 and y from 120 to 420, so the tests' click at
                    // {1100, 200} lands in it.
                    child->setFrame(platform::Rect{{1020, 120}, {380, 300}});
                }
            }
        });
        // The editor is put in front after the launch, and the clock runs until idle before the
        // mark, so neither the launch nor the switch of apps shows up in the test's log.
        desk.desktop.workspace().activate(desk.editor()->pid());
        desk.clock.runUntilIdle();
        desk.markLog();
        return browser;
    }

    DictationDesk desk;
};

// Three dictations follow one another in the same editor: one typed live, one continuing its text,
// and a long one through the pasteboard with live typing off. The log is marked anew before the
// second and third, so each count is for one dictation.
TEST_F(DictationEndToEndTest, TheDictationKeyTypesWhileSpeakingAndPastesALongOneGivingThePasteboardBack) {
    personCopies();
    const auto before = contents();
    // A borrowing that was undone would leave the same contents, so the count of changes is
    // compared as well.
    const auto changeCount = pasteboard().changeCount();

    const std::string said = "Привет world 2025";
    desk.press(said);
    // The worker hears a stretch of audio after it, so the first words come while the key is held.
    ASSERT_TRUE(desk.speakUntil([&] { return desk.editorText().starts_with("Привет"); })) << log();
    const std::string beforeKeyUp = desk.editorText();
    // What is typed before the key goes up has to be the start of the phrase; where exactly it
    // stops depends on the worker's timing and is not fixed here.
    EXPECT_TRUE(said.starts_with(beforeKeyUp)) << beforeKeyUp;
    ASSERT_TRUE(desk.release());
    EXPECT_EQ(desk.editorText(), said) << "the phrase once\n" << log();
    EXPECT_EQ(pasteboard().changeCount(), changeCount) << "typed, the pasteboard is not borrowed";
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(phases(), (std::vector<std::string>{"begin", "recognition", "live-final", "completion"}))
        << log();
    EXPECT_THAT(phaseLine("live-final"), HasSubstr(" result=verified"));
    EXPECT_THAT(phaseLine("completion"), HasSubstr(" visualState=succeeded"));
    EXPECT_EQ(count("dictation/end-timing (ms after key-up): "), 1);
    desk.clock.advance(1.0); // the field is read back 0.45 s after the final
    // 6 + 1 + 5 + 1 + 4 characters make the 17 of “Привет world 2025”; counted in UTF-8 bytes the
    // Cyrillic word would add 6 more.
    EXPECT_EQ(count("live-typing/audit: exact (TextEdit, 17 chars: "), 1) << log();

    desk.markLog();
    ASSERT_TRUE(desk.dictate("и ещё 42"));
    EXPECT_EQ(desk.editorText(), "Привет world 2025 и ещё 42") << "after exactly one space\n" << log();
    EXPECT_EQ(count(DictationDesk::completionLine), 1);

    std::string longText;
    // One phrase is 26 characters and each further one adds 27 with its space, so the loop ends
    // after nine, at 242.
    while (longText.size() < 230) {
        longText += (longText.empty() ? "" : " ") + std::string("the long dictation goes on");
    }
    // Live typing would type it while it is spoken; off, the long text goes through the pasteboard.
    platform::Defaults::standard().set(NativePilot::liveTypingKey, false);
    desk.markLog();
    const std::string typedSoFar = desk.editorText();
    ASSERT_TRUE(desk.dictate(longText));
    EXPECT_EQ(desk.editorText(), typedSoFar + " " + longText);
    EXPECT_EQ(count("Dictation pipeline: phase=ordinary-delivery request="), 1);
    EXPECT_EQ(count(DictationDesk::completionLine), 1);
    EXPECT_THAT(desk.logSinceMark(), Contains(HasSubstr("paste: clipboard read 0 ms after ⌘V")));
    const double pastedAt = desk.timeline().textInFieldUptime.value();
    // Both moments are set from the uptime of the paste, not from the present clock, because
    // dictate() may have moved the clock past it. 2.9 s and 3.0 s stand on either side of the 3000
    // ms after which the log says the contents came back.
    desk.clock.advanceTo(pastedAt + 2.9);
    EXPECT_NE(contents(), before) << "still borrowed";
    desk.clock.advanceTo(pastedAt + 3.0);
    EXPECT_EQ(contents(), before) << "the PNG and the string are back, byte for byte";
    EXPECT_THAT(desk.logSinceMark(), Contains(HasSubstr("paste: clipboard restored 3000 ms after ⌘V")));

    expectEveryRequestCompletedOnceAndNoChildLeft();
}

// A phrase long enough for a step in its middle.
constexpr std::string_view longPhrase = "one two three four five six seven eight nine ten";

TEST_F(DictationEndToEndTest, AClickIntoAnotherAppMidPhrasePausesAndAClickBackResumes) {
    auto browser = browserBesideTheEditor();

    desk.press(longPhrase);
    ASSERT_TRUE(desk.speakUntil([&] { return desk.editorText().size() >= 3; })) << log();
    desk.desktop.inputEvents().click({1100, 200});
    desk.clock.runUntilIdle();
    // Read after the clock has run idle, so keys already on their way are in the text and the
    // later comparison is with a settled state.
    const std::string atClick = desk.editorText();
    // The phrase is spoken out while the person is away and the key is still held, which gives
    // live typing the chance to write in the wrong place.
    ASSERT_TRUE(desk.speakToTheEnd());
    EXPECT_EQ(count("Native live typing paused: mouse focus transition"), 1) << log();
    EXPECT_EQ(browser->fieldValue(), "") << "nothing is typed in the other app";
    EXPECT_EQ(desk.editorText(), atClick) << "nor in the editor while away";

    // The offset is counted in UTF-16 units and equals the text's length, so the click puts the
    // caret after the last character.
    ASSERT_TRUE(desk.scenario.click(
        desk.editor(), static_cast<std::int64_t>(platform::Text::utf16Length(desk.editorText()))));
    ASSERT_TRUE(desk.speakUntil([&] { return desk.editorText().size() > atClick.size(); })) << log();
    // The click back may reach the app's monitor before or after the editor is in front again: a
    // return to the unchanged field, or a click in it taken as the person's edit.
    EXPECT_EQ(count("Native live typing resumed "), 1) << log();
    ASSERT_TRUE(desk.release());
    EXPECT_EQ(desk.editorText(), longPhrase) << log();
    EXPECT_THAT(phaseLine("live-final"), HasSubstr(" result=verified"));
    EXPECT_EQ(browser->fieldValue(), "");
}

// The release happens while the browser is in front, so the final is held as a remainder with
// result=pending, and the click back is what lets it be typed. Here the person is back without a
// further wait; the next test lets 6 s pass and gets the plate instead.
TEST_F(DictationEndToEndTest, AKeyReleasedInAnotherAppKeepsTheRestUntilThePersonIsBackInTheEditor) {
    auto browser = browserBesideTheEditor();

    desk.press(longPhrase);
    ASSERT_TRUE(desk.speakUntil([&] { return desk.editorText().size() >= 3; })) << log();
    desk.desktop.inputEvents().click({1100, 200});
    desk.clock.runUntilIdle();
    const std::string atClick = desk.editorText();
    ASSERT_TRUE(desk.speakToTheEnd());
    // The argument is the log line to wait for; here the dictation goes no further until the
    // person returns.
    ASSERT_TRUE(desk.release("Native live typing final waits for return")) << log();
    desk.clock.runUntilIdle();
    EXPECT_THAT(phaseLine("live-final"), HasSubstr(" result=pending")) << log();
    EXPECT_EQ(count("Dictation remainder: "), 1) << log();
    EXPECT_EQ(desk.editorText(), atClick) << "nothing typed while away";
    EXPECT_EQ(browser->fieldValue(), "");

    ASSERT_TRUE(desk.scenario.click(
        desk.editor(), static_cast<std::int64_t>(platform::Text::utf16Length(desk.editorText()))));
    ASSERT_TRUE(desk.settle([&] { return count("Dictation pipeline: phase=pending-return ") > 0; })) << log();
    EXPECT_THAT(phaseLine("pending-return"), HasSubstr(" result=verified")) << log();
    EXPECT_EQ(desk.editorText(), longPhrase) << "the rest once, after the typed text";
    EXPECT_EQ(DictationRemainder::recordCount(), 0) << "the record is forgotten";
    EXPECT_EQ(browser->fieldValue(), "");
}

TEST_F(DictationEndToEndTest, ALateReturnOffersTheRestOnThePlateAndInsertPastesItAtTheCaret) {
    auto browser = browserBesideTheEditor();

    desk.press(longPhrase);
    ASSERT_TRUE(desk.speakUntil([&] { return desk.editorText().size() >= 14; })) << log();
    desk.desktop.inputEvents().click({1100, 200});
    desk.clock.runUntilIdle();
    const std::string atClick = desk.editorText();
    ASSERT_TRUE(desk.speakToTheEnd());
    ASSERT_TRUE(desk.release("Native live typing final waits for return")) << log();
    desk.clock.advance(6);

    ASSERT_TRUE(desk.scenario.click(
        desk.editor(), static_cast<std::int64_t>(platform::Text::utf16Length(desk.editorText()))));
    ASSERT_TRUE(desk.settle([&] { return count("Return plate: shown for ") > 0; })) << log();
    EXPECT_EQ(desk.editorText(), atClick) << "nothing typed by itself";
    auto& plate = *ReturnOfferPlatePanel::shared().window();
    const std::string drawn = plate.dump();
    EXPECT_THAT(drawn, HasSubstr(ReturnOfferPlateCopy::title().resolved()));
    EXPECT_THAT(drawn, HasSubstr("#return-plate-count"));
    EXPECT_THAT(drawn, HasSubstr("#return-plate-insert"));
    EXPECT_THAT(drawn, HasSubstr("circle rotated -90"));

    const auto* insert = plate.find("return-plate-insert");
    ASSERT_NE(insert, nullptr);
    const auto f = insert->frame();
    // The button's frame is in the window's coordinates; its centre is turned into a screen point
    // for the click.
    desk.desktop.inputEvents().click(
        plate.screenPoint({f.minX() + f.size.width / 2, f.minY() + f.size.height / 2}));
    // The result is not used: the assertion after it repeats the condition and prints the log.
    desk.settle([&] { return desk.editorText() == longPhrase; }, 5);
    ASSERT_EQ(desk.editorText(), longPhrase) << log();
    EXPECT_EQ(desk.desktop.workspace().frontmostApplication()->pid, desk.editor()->pid())
        << "the editor keeps the focus";
    desk.clock.advance(3.1);
    EXPECT_THAT(desk.logSinceMark(), Contains(HasSubstr("paste: clipboard restored 3000 ms after ⌘V")));
    EXPECT_EQ(browser->fieldValue(), "");
}

TEST_F(DictationEndToEndTest, AWordTypedMidPhrasePausesAndTheRestFollowsASecondAfterItsLastKey) {
    // Held Fn leaves the letters the person types plain letters.
    setDictationHotkeyCode(platform::KeyCode::function);
    desk.clock.runUntilIdle();
    desk.press(longPhrase, "fn");
    ASSERT_TRUE(desk.speakUntil([&] { return desk.editorText().size() >= 3; })) << log();
    // Live typing may already have written the space after its last word.
    ASSERT_TRUE(desk.scenario.typeText(desk.editorText().ends_with(' ') ? "hey" : " hey"));
    const std::string atEdit = desk.editorText();
    const double lastKeyAt = desk.clock.uptime();
    ASSERT_TRUE(atEdit.ends_with(" hey")) << atEdit;
    EXPECT_EQ(count("Native live typing paused: manual edit in the original field"), 1) << log();
    ASSERT_TRUE(desk.speakUntil([&] { return desk.editorText() != atEdit; })) << log();
    const double resumedAfter = desk.clock.uptime() - lastKeyAt;
    // The wait is one second after the last key; half a second more is allowed for the check that
    // ends it to come round.
    EXPECT_GE(resumedAfter, 1.0);
    EXPECT_LT(resumedAfter, 1.0 + 0.5) << "at the next return check";
    ASSERT_TRUE(desk.speakToTheEnd());
    ASSERT_TRUE(desk.release());
    const std::string text = desk.editorText();
    ASSERT_TRUE(text.starts_with(atEdit + " ")) << "one space after the person's word: " << text;
    // The 1 skips the space that joins the person's word to the rest.
    const std::string rest = text.substr(atEdit.size() + 1);
    EXPECT_FALSE(rest.empty());
    // The rest must be the phrase's end and follow a space in it: “five six seven eight nine ten”
    // passes, while “ive six seven eight nine ten” ends the phrase too but has “f” before it and
    // fails.
    EXPECT_TRUE(longPhrase.ends_with(rest) && longPhrase[longPhrase.size() - rest.size() - 1] == ' ')
        << "the rest of the phrase from a word's start: " << rest << "\n"
        << log();
    EXPECT_EQ(text.find("  "), std::string::npos) << text;
    EXPECT_THAT(phaseLine("live-final"), HasSubstr(" result=verified")) << log();
    desk.clock.advance(1.0);
    EXPECT_EQ(count("live-typing/audit: after a manual edit, the text written since is right before the caret ("), 1)
        << log();
}

TEST_F(DictationEndToEndTest, ASpokenParagraphIsPastedUnderProofAndTheRestTypedAfterIt) {
    desk.markLog();
    desk.press("hello insert new paragraph world");
    // The line break has to come while the key is held, so the paste belongs to live typing and
    // not to the final.
    ASSERT_TRUE(desk.speakUntil([&] { return desk.editorText().find('\n') != std::string::npos; })) << log();
    ASSERT_TRUE(desk.release());
    desk.clock.advance(3.0); // the read-backs of the paste and the audit of the final
    const std::string text = desk.editorText();
    // A new paragraph is two line breaks, one ending the line and one leaving an empty line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_EQ(count("Dictation pipeline: phase=ordinary-delivery"), 0) << log();
    EXPECT_EQ(count("Native live typing multiline verified: UTF16="), 1) << log();
    EXPECT_EQ(count("live-typing/audit: exact ("), 1) << log();
    EXPECT_THAT(phaseLine("live-final"), HasSubstr(" result=verified"));
}

TEST_F(DictationEndToEndTest, EscapeMidPhraseKeepsWhatWasTypedAndTypesNothingMore) {
    desk.press(longPhrase);
    ASSERT_TRUE(desk.speakUntil([&] { return desk.editorText().size() >= 3; })) << log();
    desk.scenario.press("escape");
    // Taken after the Escape, so words typed from here on would show as a difference.
    const std::string atEscape = desk.editorText();
    ASSERT_TRUE(desk.speakToTheEnd());
    ASSERT_TRUE(desk.release("dictation cancelled with Escape")) << log();
    // Two seconds more give anything typed late the time to appear.
    desk.clock.advance(2);
    EXPECT_EQ(desk.editorText(), atEscape) << log();
    EXPECT_EQ(count("Native live typing stopped: the dictation was cancelled with Escape"), 1);
}

TEST_F(DictationEndToEndTest, TheCommandKeyHandsThePhraseToTheScreenReply) {
    // A configured cloud the person agreed to; the reply finds nothing to answer, so no request goes out.
    platform::Environment::current().set("SUPABASE_URL", "https://gateway.test");
    platform::Environment::current().set("SUPABASE_PUBLISHABLE_KEY", "marlet_pub_key_0123456789");
    (void)platform::Defaults::standard().set(consentKey(CloudRecipient::marletCloud), true);
    personCopies();
    const auto before = contents();
    const auto changeCount = pasteboard().changeCount();

    ASSERT_TRUE(desk.dictate("Thanks for the update", "rightoption"));
    EXPECT_THAT(phaseLine("command"), HasSubstr(" route=screen-command")) << log();
    EXPECT_THAT(phaseLine("completion"), HasSubstr(" visualState=continues"));
    EXPECT_EQ(desk.editorText(), "");
    EXPECT_EQ(pasteboard().changeCount(), changeCount);
    EXPECT_EQ(contents(), before);
    const auto lines = desk.logSinceMark();
    // “Thanks for the update” is 21 characters; the line gives the length and not the words.
    EXPECT_THAT(lines, Contains("Screen reply: intent [21 chars], auto, collecting context in " +
                                desk.editor()->profile().localizedName.value_or("")))
        << log();
    EXPECT_THAT(lines, Contains(HasSubstr("Screen reply: context not collected — "))) << log();
    EXPECT_FALSE(ScreenReplyCoordinator::shared().isGenerating());

    expectEveryRequestCompletedOnceAndNoChildLeft();
}

// Two cancelled dictations that differ in the history setting. With it on, the pipeline still runs
// to its completion, the phrase goes to the history and the recording stays held. With it off
// nothing runs after the Escape, so no phase is logged at all.
TEST_F(DictationEndToEndTest, EscapeKeepsTheDictationForTheHistoryOrDropsItWithTheHistoryOff) {
    std::vector<std::uint16_t> editorKeys;
    // Gathers the key presses that get past the app; an Escape it swallowed is not among them.
    desk.desktop.inputEvents().addGlobalMonitor(
        platform::eventMaskBit(platform::EventType::keyDown),
        [&](const platform::Event& event) { editorKeys.push_back(event.keyCode()); });
    auto escape = [&] { desk.scenario.press("escape"); };

    ASSERT_TRUE(desk.dictate("keep this for later", "rightcmd", escape));
    EXPECT_THAT(editorKeys, IsEmpty()) << "the Escape was swallowed";
    EXPECT_EQ(count("dictation cancelled with Escape"), 1);
    EXPECT_THAT(phaseLine("cancelled"), HasSubstr(" kept=true")) << log();
    EXPECT_EQ(phases().back(), "completion");
    EXPECT_EQ(DictationHistory::items().at(0), "keep this for later");
    EXPECT_EQ(desk.editorText(), "");
    EXPECT_EQ(heldRecordings().size(), 1u);

    platform::Defaults::standard().set(DictationHistory::enabledKey, false);
    desk.markLog();
    // With no pipeline there is no completion line to wait for, so the cancellation's own line is
    // named.
    ASSERT_TRUE(desk.dictate("drop this one", "rightcmd", escape, "dictation cancelled with Escape"))
        << log();
    desk.clock.advance(1);
    EXPECT_EQ(count("dictation cancelled with Escape"), 1);
    EXPECT_THAT(desk.logSinceMark(), Contains(HasSubstr("the recording is dropped, nothing inserted")));
    EXPECT_THAT(phases(), IsEmpty()) << "no pipeline runs";
    // Still the one recording of the first dictation; the second left none.
    EXPECT_EQ(heldRecordings().size(), 1u);
    EXPECT_EQ(desk.editorText(), "");

    // The dropped dictation logged no phase=begin, so only the first one has a completion to show.
    expectEveryRequestCompletedOnceAndNoChildLeft();
}

} // namespace
