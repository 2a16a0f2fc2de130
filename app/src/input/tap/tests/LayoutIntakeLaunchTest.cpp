/*
 * Sends keys through the input tap to the launched app and checks the word state LayoutSwitcher
 * keeps from them: the buffer, how the word began, the run of Backspaces, the last correction and
 * the last conversion. The fixture's correctionSink records what the switcher hands on for
 * correction in `handed`, where the tests read it. The state carries over from key to key, so most
 * tests press Return or type a word first to start from a known point. Rules are turned off
 * through the environment, before launchApp. The last tests split the reported source from the
 * layout the keys carry.
 */
#include "input/tap/tests/LayoutLaunchTest.hpp"
#include "keyexit/SyntheticKeys.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutSwitchSound.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/tests/ShellTest.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace marlet;

namespace {

namespace KeyCode = platform::KeyCode;
using BufStart = LayoutSwitcher::BufStart;
using PendingCorrection = LayoutSwitcher::PendingCorrection;

// One word the switcher handed to the correction delivery: what it would erase (the boundary not yet
// in the field is not), and whether the word began clean (it may then switch the source natively).
struct Handed {
    std::string word;
    std::string text;
    std::string to;
    // A missing count prints as -1, which keeps it apart from a count of 0.
    std::optional<std::int64_t> erased;
    bool clean = false;
    bool operator==(const Handed&) const = default;
    // GoogleTest finds this function by the argument's type and uses it to print the struct in
    // failure messages.
    friend void PrintTo(const Handed& h, std::ostream* out) {
        *out << h.word << " -> " << h.text << " (" << h.to << ") erasing " << h.erased.value_or(-1)
             << (h.clean ? " clean" : " edit");
    }
};

// The launched app with switching on and live conversion off, the editor frontmost on the U.S.
// source, and every correction caught where the correction delivery takes it.
class LayoutIntakeLaunchTest : public marlet::testing::LayoutLaunchTest {
protected:
    // Hides the base fixture's launchApp, so that live conversion stays off and the sink is in
    // place before a test sends its first key.
    void launchApp(bool enabled) {
        startApp(enabled, false);
        switcher.correctionSink = [this](const LayoutSwitcher::CorrectionEvent& event) {
            handed.push_back(
                {event.word, event.converted, event.layout, event.erasedCharacters, event.nativeOK});
        };
    }
    // The keys at once, as a fast typist's arrive.
    void type(std::string_view labels) {
        desktop.inputEvents().typeKeys(labels);
        clock.runUntilIdle();
    }

    // The app selects Russian and the system reports it at once while the keys still arrive on the
    // U.S. layout, as they do while the new layout has not reached the keyboard.
    void appSelectsRussianBeforeTheKeysFollow() {
        // The two hooks split what the switcher is told from what the keyboard does. A selection
        // through the override changes only `reportedSource`; the desktop's source stays on U.S.,
        // and the key events go on carrying that layout.
        switcher.sourceIDProvider = [this] { return reportedSource; };
        switcher.tisSelectOverride = [this](const std::string& target) {
            reportedSource = target;
            return platform::InputSources::noError;
        };
        tap(KeyCode::returnKey);
        ASSERT_TRUE(switcher.selection().selectLanguage("ru", false, LayoutSwitchSound::Policy::silent(),
                                            [this](bool arrived) { selected = arrived; }));
        // The selection is put off by this delay, and its callback has to have set `selected` once
        // the time is over.
        clock.advance(LayoutSwitcher::layoutSelectionDelay);
        clock.runUntilIdle();
        ASSERT_TRUE(selected);
    }

    std::vector<Handed> handed;
    std::string reportedSource{platform::InputSources::usID};
    bool selected = false;
    // Plays a dictation held by a key; the switcher reads it and ends it only through the closures
    // of dictationHold.
    bool holdRecording = false;
    int recordingsFinished = 0;
};

TEST_F(LayoutIntakeLaunchTest, KeyScriptsLeaveTheWordStateTheirKeysCall) {
    launchApp(true);
    // Until the words are loaded a key passes without entering the buffer, so the scripts would
    // leave nothing to compare.
    ASSERT_TRUE(switcher.words().loaded());
    struct State {
        std::string buf;
        BufStart start;
        bool editingExisting;
        std::int64_t bsEmptyRun;
        // Space, Return and Tab each add one, even when no letter came before: "wor" with two
        // spaces adds 2.
        std::int64_t words; // typed since the script began
    };
    struct Case {
        std::string_view name;
        std::function<void()> keys;
        State state;
    };
    // One character more than the buffer keeps. The 65th empties it, while the 64 of the next case
    // stay whole.
    const std::string sixtyFive(65, 'x');
    const Case cases[] = {
        {"65 characters without a space", [&] { type(sixtyFive); }, {"", BufStart::clean, false, 0, 0}},
        {"64 characters",
         [&] { type(sixtyFive.substr(1)); },
         {sixtyFive.substr(1), BufStart::clean, false, 0, 0}},
        {"Left Arrow mid-word",
         [&] {
             type("wor");
             tap(KeyCode::leftArrow);
         },
         {"", BufStart::nav, false, 0, 0}},
        {"Forward Delete",
         [&] {
             type("wor");
             tap(KeyCode::forwardDelete);
         },
         {"", BufStart::nav, false, 0, 0}},
        {"letters after a navigation",
         [&] {
             // Letters do not change how the word began: after Home it is still nav once "ab" is
             // in the buffer.
             tap(KeyCode::home);
             type("ab");
         },
         {"ab", BufStart::nav, false, 0, 0}},
        {"one Backspace on an empty buffer",
         [&] { tap(KeyCode::deleteKey); },
         {"", BufStart::bs, true, 1, 0}},
        {"Backspace mid-word",
         [&] {
             // A Backspace inside the word takes its last letter from the buffer and does not
             // count toward the run on an empty buffer.
             type("wor");
             tap(KeyCode::deleteKey);
         },
         {"wo", BufStart::clean, false, 0, 0}},
        {"three Backspaces on an empty buffer",
         [&] {
             // After one Backspace on an empty buffer the word counts as an edit of existing text;
             // after three it no longer does, while the run has gone on counting to 3.
             tap(KeyCode::deleteKey);
             tap(KeyCode::deleteKey);
             tap(KeyCode::deleteKey);
         },
         {"", BufStart::bs, false, 3, 0}},
        {"Return",
         [&] {
             type("wor");
             tap(KeyCode::returnKey);
         },
         {"", BufStart::clean, false, 0, 1}},
        {"Tab",
         [&] {
             type("wor");
             tap(KeyCode::tab);
         },
         {"", BufStart::clean, false, 0, 1}},
        {"two spaces", [&] { type("wor  "); }, {"", BufStart::clean, false, 0, 2}},
        {"Command-C",
         [&] {
             type("wor");
             tap(KeyCode::c, platform::EventFlags::command);
         },
         {"", BufStart::mod, false, 0, 0}},
        {"Command-C during a hold dictation, then a letter",
         [&] {
             // With a recording on, Command-C leaves the buffer alone instead of emptying it, so
             // "wor" and the d that follows make "word". It is the plain letter that ends the
             // recording.
             type("wor");
             holdRecording = true;
             tap(KeyCode::c, platform::EventFlags::command);
             EXPECT_TRUE(holdRecording) << "a shortcut leaves the recording on";
             type("d");
         },
         {"word", BufStart::clean, false, 0, 0}},
        {"the app's marked events",
         [&] {
             type("wor");
             // Typed by a person, these keys would change the state: the arrow and the space empty
             // the buffer, Backspace takes a letter and x adds one. Made by SyntheticKeys they
             // count as the app's own, and "wor" stays as it was.
             for (std::uint16_t key : {KeyCode::leftArrow, KeyCode::deleteKey, KeyCode::x, KeyCode::space}) {
                 SyntheticKeys::postEvent(SyntheticKeys::makeEvent(
                     platform::EventSourceState::combinedSessionState, key, true, 0));
                 SyntheticKeys::postEvent(SyntheticKeys::makeEvent(
                     platform::EventSourceState::combinedSessionState, key, false, 0));
             }
             clock.runUntilIdle();
         },
         {"wor", BufStart::clean, false, 0, 0}},
    };
    // The first closure tells whether a recording is on, the second ends it. Ending it clears the
    // flag, so one recording is counted once.
    switcher.dictationHold = {[&] { return holdRecording; },
                              [&] {
                                  holdRecording = false;
                                  ++recordingsFinished;
                              }};
    for (const Case& c : cases) {
        tap(KeyCode::returnKey); // each script starts on a fresh line
        // Read after the Return above, which itself counts as a word typed.
        const std::int64_t before = switcher.typing().wordsTyped();
        c.keys();
        EXPECT_EQ(switcher.typing().buf(), c.state.buf) << c.name;
        EXPECT_EQ(switcher.typing().bufStart(), c.state.start) << c.name;
        EXPECT_EQ(switcher.typing().editingExisting(), c.state.editingExisting) << c.name;
        EXPECT_EQ(switcher.typing().bsEmptyRun(), c.state.bsEmptyRun) << c.name;
        EXPECT_EQ(switcher.typing().wordsTyped() - before, c.state.words) << c.name;
    }
    EXPECT_EQ(recordingsFinished, 1) << "the letter without Command stops the recording";
    EXPECT_EQ(logLinesStarting("layout: typing without ⌘ during a live recording").size(), 1u);
}

TEST_F(LayoutIntakeLaunchTest, AWordTypedOnTheWrongLayoutIsHandedOnConverted) {
    launchApp(true);
    EXPECT_EQ(switcher.typing().bufStart(), BufStart::nav) << "the launch's publish forgot what keys came before";
    // Ends the nav start that the launch left, so that the word begins clean, as the `true`
    // expected below says.
    tap(KeyCode::returnKey);
    type("ghbdtn ");
    ASSERT_EQ(handed.size(), 1u);
    // On the Russian layout the keys g, h, b, d, t, n are п, р, и, в, е, т. The erase count of 6
    // covers these letters alone, without the space.
    EXPECT_EQ(handed[0], (Handed{"ghbdtn", "привет", "ru", 6, true}));
    EXPECT_TRUE(switcher.typing().leftOfWord().text.ends_with("привет "))
        << "what the field shows now: " << switcher.typing().leftOfWord().text;

    type("hello ");
    EXPECT_EQ(handed.size(), 1u) << "an English word on the English layout is kept";
    ASSERT_TRUE(switcher.typing().lastTypedWord());
    EXPECT_EQ(switcher.typing().lastTypedWord()->shown, "hello");
}

TEST_F(LayoutIntakeLaunchTest, ARussianWordOnTheRussianLayoutIsKept) {
    launchApp(true);
    desktop.inputSources().select(platform::InputSources::russianID);
    tap(KeyCode::returnKey);
    const std::int64_t before = switcher.typing().wordsTyped();
    type("ghbdtn ");
    EXPECT_TRUE(handed.empty());
    ASSERT_TRUE(switcher.typing().lastTypedWord());
    // `shown` holds what the field displays for the keys, not the U.S. labels the test types them
    // by.
    EXPECT_EQ(switcher.typing().lastTypedWord()->shown, "привет");
    EXPECT_EQ(switcher.typing().wordsTyped() - before, 1);
}

TEST_F(LayoutIntakeLaunchTest, AWordEndedRightAfterAnEraseIsATailCorrectionAndKept) {
    launchApp(true);
    type("wor ");
    // Takes the space, so the caret is back at the end of "wor" with an empty buffer. The d then
    // completes "word" in the field, but the switcher has only the tail "d" to judge, and that
    // must not be converted.
    tap(KeyCode::deleteKey);
    EXPECT_TRUE(switcher.typing().editingExisting());
    type("d ");
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(logLinesStarting("layout/gate: ").size(), 1u);
    EXPECT_TRUE(logLinesStarting("layout/gate: ")
                    .front()
                    .ends_with("the tail of a word, keep (R65; kept by the short-tail rule anyway)"))
        << logLinesStarting("layout/gate: ").front();
    // The space after the d ended the edit, so neither mark may reach the next word.
    EXPECT_EQ(switcher.typing().bsEmptyRun(), 0);
    EXPECT_FALSE(switcher.typing().editingExisting());
}

TEST_F(LayoutIntakeLaunchTest, SwitchingTurnedOnLaterPassesKeysUntilTheModelsAreIn) {
    launchApp(false);
    EXPECT_FALSE(switcher.words().loaded());
    // The launch read the spelling data alone; the models are read once switching is on.
    const std::size_t launchReads = logLinesStarting("layout/load: read off main in").size();
    switcher.setEnabled(true);
    EXPECT_FALSE(switcher.words().loaded()) << "the models are read off the main thread";
    // The publish waits for the main loop: a key decided before it passes untouched.
    platform::Event key;
    key.type = platform::EventType::keyDown;
    key.setField(platform::EventField::keyboardEventKeycode, KeyCode::a);
    key.setCharacters(u"f");
    // The key goes straight to handleKeyDown. Sent through the desktop it would need the loop to
    // run, and that would publish the models first.
    EXPECT_FALSE(switcher.handleKeyDown(key, true, true, false));
    EXPECT_EQ(switcher.typing().buf(), "");
    // Planted by hand, so that the first publish has a word to forget.
    switcher.typing().setBuf("stale");
    clock.runUntilIdle();
    EXPECT_TRUE(switcher.words().loaded());
    EXPECT_EQ(switcher.typing().buf(), "") << "the first publish forgets the stale word state";
    EXPECT_EQ(switcher.typing().bufStart(), BufStart::nav);
    EXPECT_EQ(logLinesStarting("layout/load: read off main in").size(), launchReads + 1);

    // The space in front closes whatever the reset left, before ghbdtn begins.
    type(" ghbdtn ");
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].text, "привет");
}

TEST_F(LayoutIntakeLaunchTest, ASwitchChordAfterAClickGivesTheWordItsStartBackFromTheSecondLetter) {
    launchApp(true);
    type("hello ");
    // Sets the start to click, which is what the chord's memo has to remember when the chord
    // overwrites it with mod.
    switcher.handleClick(false);
    tap(KeyCode::space, platform::EventFlags::control);
    EXPECT_EQ(switcher.typing().bufStart(), BufStart::mod);
    ASSERT_TRUE(switcher.typing().chordStartMemo());
    EXPECT_EQ(switcher.typing().chordStartMemo()->start, BufStart::click);
    EXPECT_EQ(desktop.inputSources().currentKeyboardSource().id, platform::InputSources::russianID)
        << "the system takes the chord after the tap";

    type("f");
    EXPECT_EQ(switcher.typing().bufStart(), BufStart::mod) << "one letter waits";
    EXPECT_EQ(logLinesStarting("layout/start: ").size(), 1u);
    EXPECT_EQ(logLinesStarting("layout/start: ").front(),
              "layout/start: the shortcut switched the keys en -> ru and moved no caret - from its second "
              "letter the word starts click, not as an edit (R71)");
    // On the Russian layout the comma key is the letter б, so this is the word's second letter and
    // the start goes back to click.
    type(",");
    EXPECT_EQ(switcher.typing().bufStart(), BufStart::click);
    EXPECT_EQ(switcher.typing().buf(), "аб");
}

TEST_F(LayoutIntakeLaunchTest, ASwitchChordMidWordLeavesTheModifierStart) {
    launchApp(true);
    type("wor");
    tap(KeyCode::space, platform::EventFlags::control);
    // With letters in the buffer the chord keeps no memo, so the word after it stays mod even past
    // its second letter.
    EXPECT_FALSE(switcher.typing().chordStartMemo());
    EXPECT_EQ(desktop.inputSources().currentKeyboardSource().id, platform::InputSources::russianID);
    type("fb");
    EXPECT_EQ(switcher.typing().bufStart(), BufStart::mod);
    EXPECT_TRUE(logLinesStarting("layout/start: ").empty());
}

// A click, one or more switch chords and then keys: the start the word ends with, and whether the
// chord's memo said it gave the start back.
struct ChordMemoCase {
    std::string_view name;
    std::vector<std::string_view> sources;
    // Turns off, through the environment, the rule that gives the start back.
    bool ruleOff = false;
    int chords = 1;
    std::string_view keys;
    BufStart start = BufStart::mod;
    // Whether the log line is expected, which is not the same as getting the start back: the line
    // comes with the first letter, the start with the second.
    bool memoLine = false;
    friend void PrintTo(const ChordMemoCase& c, std::ostream* out) { *out << c.name; }
};

class SwitchChordMemoTest : public LayoutIntakeLaunchTest,
                            public ::testing::WithParamInterface<ChordMemoCase> {};

TEST_P(SwitchChordMemoTest, TheWordTakesTheStartBeforeTheChordFromItsSecondLetter) {
    const ChordMemoCase& c = GetParam();
    // Begins with no source enabled, so that the chord can only move among those the case lists.
    for (const platform::InputSource& source : desktop.inputSources().list(true)) {
        desktop.inputSources().disable(source.id);
    }
    for (std::string_view id : c.sources) {
        desktop.inputSources().enable(id);
    }
    (void)desktop.inputSources().select(platform::InputSources::usID);
    // Set before the launch, so the app runs with the rule off from its start.
    if (c.ruleOff) {
        platform::Environment::current().set("MARLET_RULE_KEY_SWITCH_START", "0");
    }
    launchApp(true);
    type("hello ");
    switcher.handleClick(false);
    // A second chord meets a start that the first has already set to mod. The case with two chords
    // still expects click, so the memo of the first has to outlive the second.
    for (int chord = 0; chord < c.chords; ++chord) {
        tap(KeyCode::space, platform::EventFlags::control);
    }
    type(c.keys);
    EXPECT_EQ(switcher.typing().bufStart(), c.start);
    const std::vector<std::string> lines = logLinesStarting("layout/start: ");
    ASSERT_EQ(lines.size(), c.memoLine ? 1u : 0u);
    if (c.memoLine) {
        EXPECT_EQ(lines.front(),
                  "layout/start: the shortcut switched the keys en -> ru and moved no caret - from "
                  "its second letter the word starts click, not as an edit (R71)");
    }
}

// A digit is no letter: after "f1" the word still waits and stays mod, and in "f1," the comma, б
// on Russian, is the second letter that brings click back. U.S. and ABC both type English, so a
// chord between them writes no line and leaves the start mod, as does the rule when it is off.
INSTANTIATE_TEST_SUITE_P(
    Edges, SwitchChordMemoTest,
    ::testing::Values(ChordMemoCase{"a letter and a digit still wait",
                                    {platform::InputSources::usID, platform::InputSources::russianID},
                                    false,
                                    1,
                                    "f1",
                                    BufStart::mod,
                                    true},
                      ChordMemoCase{"the second letter after a digit",
                                    {platform::InputSources::usID, platform::InputSources::russianID},
                                    false,
                                    1,
                                    "f1,",
                                    BufStart::click,
                                    true},
                      ChordMemoCase{"a second chord keeps the first one's start",
                                    {platform::InputSources::usID, platform::InputSources::russianID,
                                     platform::InputSources::russianPCID},
                                    false,
                                    2,
                                    "f,",
                                    BufStart::click,
                                    true},
                      ChordMemoCase{"a chord that leaves the keys in their language",
                                    {platform::InputSources::usID, platform::InputSources::abcID},
                                    false,
                                    1,
                                    "ab",
                                    BufStart::mod,
                                    false},
                      ChordMemoCase{"the rule off",
                                    {platform::InputSources::usID, platform::InputSources::russianID},
                                    true,
                                    1,
                                    "f,",
                                    BufStart::mod,
                                    false}));

// The four resets of the word state, each through the key that calls it, clear exactly their part.
TEST_F(LayoutIntakeLaunchTest, EachResetClearsItsPartOfTheWordState) {
    launchApp(true);
    struct State {
        std::string buf;
        bool lastCorrection;
        bool liveActive;
        std::string liveRaw;
        bool editingExisting;
        std::int64_t bsEmptyRun;
        bool lastConversion;
        bool undonePrefix;
        bool recentLang;
        std::string prevWord;
        BufStart start;
        bool operator==(const State&) const = default;
    };
    // Fills the state with values that differ from the cleared ones, so whatever is left after a
    // key is what its reset spares. The start is the exception: clean is also what the last two
    // cases expect.
    auto fill = [&] {
        switcher.typing().setBuf("wor");
        switcher.typing().setLastCorrection(PendingCorrection{});
        LayoutSwitcher::FieldContext live;
        live.liveActive = true;
        live.liveRaw = "raw";
        switcher.live().restoreFrom(live);
        switcher.typing().setEditingExisting(true);
        switcher.typing().setBsEmptyRun(2);
        switcher.typing().setLastConversionForVeto(LayoutSwitcher::LastLayoutConversion{"c1", "ghb", "при", LayoutClock::now()});
        switcher.typing().setUndoneWordPrefix("un");
        switcher.typing().setRecentLang("en");
        switcher.typing().setPrevWord("prev");
        switcher.typing().setBufStart(BufStart::clean);
    };
    auto state = [&] {
        return State{switcher.typing().buf(),
                     switcher.typing().lastCorrection().has_value(),
                     switcher.live().active(),
                     switcher.live().raw(),
                     switcher.typing().editingExisting(),
                     switcher.typing().bsEmptyRun(),
                     switcher.typing().lastConversionForVeto().has_value(),
                     switcher.typing().undoneWordPrefix().has_value(),
                     switcher.typing().recentLang().has_value(),
                     switcher.typing().prevWord(),
                     switcher.typing().bufStart()};
    };
    struct Case {
        std::string_view name;
        std::function<void()> key;
        State state;
    };
    const std::string editorBundle = editor->profile().bundleIdentifier.value_or("");
    // Held outside the closure, so the reference lasts until the end of the test and not just for
    // the one key.
    std::shared_ptr<platform::StandInApp> remote;
    // Navigation clears everything and sets the start to nav. A chord spares the undone prefix,
    // the recent language and the previous word, and sets mod. An excluded application spares only
    // the undone prefix. A remote desktop spares that too, and with it the live raw text, the edit
    // mark, the run of Backspaces and the last conversion.
    const Case cases[] = {
        {"navigation",
         [&] { tap(KeyCode::leftArrow); },
         {"", false, false, "", false, 0, false, false, false, "", BufStart::nav}},
        {"chord",
         [&] { tap(KeyCode::c, platform::EventFlags::command); },
         {"", false, false, "", false, 0, false, true, true, "prev", BufStart::mod}},
        {"application excluded",
         [&] {
             (void)platform::Defaults::standard().set(LayoutPerAppModes::EXCLUDED_APPS_KEY,
                                                      platform::Defaults::Array{editorBundle});
             // The editor is on the excluded list for this key alone; the list is emptied right
             // after, so the next case does not run under it.
             tap(KeyCode::x);
             (void)platform::Defaults::standard().set(LayoutPerAppModes::EXCLUDED_APPS_KEY,
                                                      platform::Defaults::Array{});
         },
         {"", false, false, "", false, 0, false, true, false, "", BufStart::clean}},
        {"remote desktop",
         [&] {
             platform::StandInApp::Profile profile;
             profile.bundleIdentifier = "com.apple.ScreenSharing";
             profile.localizedName = "Screen Sharing";
             remote = desktop.workspace().launch(profile);
             clock.runUntilIdle();
             fill(); // the activation reset the word as a click does
             tap(KeyCode::x);
         },
         {"", false, false, "raw", true, 2, true, true, false, "", BufStart::clean}},
    };
    for (const Case& c : cases) {
        fill();
        c.key();
        const State after = state();
        // Compared field by field, so that a failure names the part that was cleared or kept.
        EXPECT_EQ(after.buf, c.state.buf) << c.name;
        EXPECT_EQ(after.lastCorrection, c.state.lastCorrection) << c.name;
        EXPECT_EQ(after.liveActive, c.state.liveActive) << c.name;
        EXPECT_EQ(after.liveRaw, c.state.liveRaw) << c.name;
        EXPECT_EQ(after.editingExisting, c.state.editingExisting) << c.name;
        EXPECT_EQ(after.bsEmptyRun, c.state.bsEmptyRun) << c.name;
        EXPECT_EQ(after.lastConversion, c.state.lastConversion) << c.name;
        EXPECT_EQ(after.undonePrefix, c.state.undonePrefix) << c.name;
        EXPECT_EQ(after.recentLang, c.state.recentLang) << c.name;
        EXPECT_EQ(after.prevWord, c.state.prevWord) << c.name;
        EXPECT_EQ(after.start, c.state.start) << c.name;
    }
}

// A navigation key resets the word but still reaches the editor, where it moves the caret or deletes.
TEST_F(LayoutIntakeLaunchTest, NavigationKeysReachTheEditor) {
    launchApp(true);
    struct Case {
        std::string_view name;
        std::vector<std::uint16_t> keys;
        std::string field;
    };
    // The c typed at the end shows where the caret stands. After "ab", Left Arrow puts it before
    // the b, which gives acb; Up Arrow takes it to the start of the text, which gives cab; Left
    // Arrow and Forward Delete remove the b, which leaves ac.
    const Case cases[] = {
        {"Left Arrow", {KeyCode::leftArrow}, "acb"},
        {"Left and Right Arrows", {KeyCode::leftArrow, KeyCode::rightArrow}, "abc"},
        {"Up Arrow", {KeyCode::upArrow}, "cab"},
        {"Home, then End", {KeyCode::home, KeyCode::end}, "abc"},
        {"Forward Delete", {KeyCode::leftArrow, KeyCode::forwardDelete}, "ac"},
    };
    for (const Case& c : cases) {
        // Selects the whole text and erases it, so that each case starts with an empty field
        // whatever the one before left.
        tap(KeyCode::a, platform::EventFlags::command);
        tap(KeyCode::deleteKey);
        ASSERT_EQ(editor->fieldValue(), "") << c.name;
        type("ab");
        for (std::uint16_t key : c.keys) {
            tap(key);
        }
        EXPECT_EQ(switcher.typing().buf(), "") << c.name;
        type("c");
        EXPECT_EQ(editor->fieldValue(), c.field) << c.name;
    }
}

// The first Backspace after a correction that retyped its boundary takes only that boundary: the
// person disagrees with a fresh correction only when the erase reaches the word itself.
TEST_F(LayoutIntakeLaunchTest, ErasingOnlyTheRetypedBoundaryIsNoDisagreement) {
    launchApp(true);
    struct Case {
        std::string_view name;
        ManualInputAutomaticPhaseV1 phase;
        double age;
        bool keptAfterFirst;
        bool keptAfterSecond;
    };
    // After a correction at the boundary the first Backspace takes the retyped space and the
    // conversion is kept; the second reaches the word and drops it. A live flip retyped no
    // boundary, so its first Backspace is already in the word. An age equal to eraseWindow is too
    // old, and neither Backspace drops it.
    const Case cases[] = {
        {"boundary retyped", ManualInputAutomaticPhaseV1::boundary, 0, true, false},
        {"live flip", ManualInputAutomaticPhaseV1::live, 0, false, false},
        {"boundary retyped, conversion too old", ManualInputAutomaticPhaseV1::boundary,
         LayoutDisagreementMemory::eraseWindow, true, true},
    };
    for (const Case& c : cases) {
        // Leaves text to erase and a run of 0, so the two Backspaces below are the first and
        // second after the correction.
        type("ok ");
        ASSERT_EQ(switcher.typing().bsEmptyRun(), 0) << c.name;
        PendingCorrection correction;
        correction.phase = c.phase;
        // Set in the live case too, which still loses its conversion at the first Backspace: it is
        // the phase that decides, not the boundary text.
        correction.boundary = " ";
        switcher.typing().setLastCorrection(correction);
        // The conversion is dated back by `age` instead of moving the clock, so only its own age
        // differs between the cases.
        switcher.typing().setLastConversionForVeto(LayoutSwitcher::LastLayoutConversion{"c1", "ghbdtn", "привет", LayoutClock::now() - c.age});
        tap(KeyCode::deleteKey);
        EXPECT_EQ(switcher.typing().lastConversionForVeto().has_value(), c.keptAfterFirst) << c.name;
        tap(KeyCode::deleteKey);
        EXPECT_EQ(switcher.typing().lastConversionForVeto().has_value(), c.keptAfterSecond) << c.name;
    }
}

// The keys right after the app's own selection, while they still carry the U.S. layout: read by the
// switcher's own table, else bridged while the grace second lasts, and the selection repeated a
// bounded number of times while they keep coming in English.
TEST_F(LayoutIntakeLaunchTest, KeysStillOnTheOldLayoutAfterTheAppsSelectionAreReadAsTheNewOne) {
    launchApp(true);
    appSelectsRussianBeforeTheKeysFollow();
    // Half a second is still inside the grace second, so a bridge would be possible; the last
    // check shows that the switcher's own reading came first.
    clock.advance(0.5);
    tap(KeyCode::a);
    EXPECT_EQ(switcher.typing().buf(), "ф");
    EXPECT_EQ(
        logLinesStarting("layout/R50: after our select the event carries en, our TIS ru - reading the key "
                         "by our own (kc=0; this session 1)")
            .size(),
        1u);
    EXPECT_EQ(
        logLinesStarting("layout/R50: idle TIS select ru on the first mismatch (event carries en)").size(),
        1u);
    // This selection does not go through tisSelectOverride, which would have changed only
    // `reportedSource`, so it shows in the desktop's own source.
    EXPECT_EQ(desktop.inputSources().currentKeyboardSource().id, platform::InputSources::russianID)
        << "the idle reselect goes to the system at once";
    EXPECT_TRUE(logLinesStarting("layout: grace bridge").empty());
}

TEST_F(LayoutIntakeLaunchTest, WithoutTheOwnReadingTheGraceSecondBridgesLetterKeysButNeverTheApostrophe) {
    // With the switcher's own reading turned off, the grace bridge is what is left to turn U.S.
    // keys into Russian letters.
    platform::Environment::current().set("MARLET_RULE_OWN_TRANSLATION", "0");
    platform::Environment::current().set("MARLET_R50_IDLE_RESELECT", "0"); // the keys stay on U.S.
    launchApp(true);
    appSelectsRussianBeforeTheKeysFollow();
    // Planted, so that the first bridged key has a correction to drop.
    switcher.typing().setLastCorrection(PendingCorrection{});
    type("a");
    EXPECT_FALSE(switcher.typing().lastCorrection()) << "a bridged key ends the undo of the correction before";
    type(",'");
    // The a and the comma become ф and б. The apostrophe key is э on the Russian layout but stays
    // an apostrophe here, so three keys write two bridge lines.
    EXPECT_EQ(switcher.typing().buf(), "фб'");
    EXPECT_EQ(logLinesStarting("layout: grace bridge").size(), 2u);
    EXPECT_TRUE(logLinesStarting("layout/R50: ").empty());
}

TEST_F(LayoutIntakeLaunchTest, TheSelectionIsRepeatedOnlyAsOftenAsTheRetriesAllow) {
    platform::Environment::current().set("MARLET_RULE_OWN_TRANSLATION", "0");
    // Allows one repetition, so the second key that arrives in English already meets the limit.
    platform::Environment::current().set("MARLET_VERIFY_RETRIES", "1");
    platform::Environment::current().set("MARLET_R50_IDLE_RESELECT", "0");
    launchApp(true);
    appSelectsRussianBeforeTheKeysFollow();
    const std::string repeated =
        "⚠ layout: flip to ru did not reach HID (events in en) — repeated TIS select #";
    // The first f comes after the grace second, causes repetition #1 and is bridged to а by the
    // grace it opens again. By the second and third f that grace has run out and no repetition is
    // left, so both stay f.
    for (int key = 0; key < 3; ++key) {
        clock.advance(1.1); // past the grace second each repetition opens again
        type("f");
    }
    EXPECT_EQ(logLinesStarting(repeated), std::vector<std::string>{repeated + "1"});
    EXPECT_EQ(switcher.typing().buf(), "аff") << "the repetition bridges its key; those after the limit go on as typed";
    // Once the limit is reached the switcher has no target left to verify and stops waiting for
    // Russian keys.
    EXPECT_FALSE(switcher.selection().layoutVerifyTarget());
}

} // namespace
