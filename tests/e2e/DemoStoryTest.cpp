// What the run command's modes tell a person of the app's log lines, and how one part of the day is
// told: in the person's words, in the order it happened, nothing cut.
#include "tests/e2e/desk/DemoStory.hpp"

#include "tests/e2e/desk/DayAccount.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

using marlet::testing::DayPart;
using marlet::testing::DemoStory::Kind;
namespace DemoStory = marlet::testing::DemoStory;

// Given to told() where a test is about the wording, so that no line is held back by a mode's
// choice of kinds. A kind missing from this list has its lines answered with nullopt, so a new
// kind with rows in toldLines has to be added here too.
constexpr Kind everyKind[] = {
    Kind::recordingStart,
    Kind::dictationKey,
    Kind::deliveryTarget,
    Kind::firstCharacter,
    Kind::recognitionTime,
    Kind::recognized,
    Kind::finalTyped,
    Kind::audit,
    Kind::liveFlip,
    Kind::wordCorrected,
    Kind::flipTakenBack,
    Kind::watchdog,
    Kind::tourDecision,
    Kind::dockIcon,
    Kind::tourWindowShown,
    Kind::privacyLink,
    Kind::modelVerified,
    Kind::modelReady,
    Kind::microphoneGranted,
    Kind::accessibilityGranted,
    Kind::accessibilityNoticed,
    Kind::readyStep,
    Kind::practiceKey,
    Kind::practiceStart,
    Kind::tourClosed,
    Kind::screenContext,
    Kind::sessionStored,
    Kind::signedOut,
    Kind::interfaceLanguage,
    Kind::corrector,
    Kind::keysTaken,
};

// Lines as the app writes them, beside what a person reads of them; many in forms the run's own
// roads never reach.
struct Told {
    std::string line;
    std::string sentence;
};
// Several kinds have more than one row, to show how the sentence changes with the facts: an
// unresolved input is left out, “1 chars” becomes “1 character”, and text logged only as a length
// is told by that length. 1250 ms is told as 1.2 s, so the half is not rounded up. In the row with
// “да\\] нет” the C++ literal holds a single backslash; the sentence loses it and keeps the
// bracket, so an escaped bracket does not end the recognized text.
const std::vector<Told> toldLines{
    {"=== recording start === (command, right ⌥) → Mail · input: AirPods (bluetooth)",
     "recording a command for Mail from the AirPods"},
    {"=== recording start === → Notes · input: unresolved", "recording for Notes"},
    {"dictation/trigger: dictation-key hold key=62 mods=ctrl flags=0x42000 state=1 hid poster=0 "
     "front=com.apple.Notes -> not started: password-field",
     "right Control is pressed in Notes, and no dictation starts: the field is a password field"},
    {"dictation/trigger: dictation-key hold key=12 mods=cmd flags=0x100000 front=com.apple.TextEdit -> "
     "started",
     "the dictation key is held down in TextEdit, and the dictation goes on while it is held"},
    {"delivery target: verdict=editable role=AXTextField app=com.apple.Safari path=ordinary ms=0",
     "the text goes into the text field of Safari once it is recognized"},
    {"delivery target: verdict=not-editable role=AXStaticText app=com.apple.Finder path=live",
     "the focused field of Finder takes no typing: the text will not be typed there"},
    {"processing: 1250 ms for 12.0 s of audio",
     "the recognizer hears 12.0 s of speech and gives its text 1.2 s after the release"},
    {"recognized: [1 chars]", "recognized 1 word (1 character; the log keeps their length, not the words)"},
    {"recognized: [0 chars]", "recognized 0 words (0 characters; the log keeps their length, not the words)"},
    {"dictation/trigger: dictation-key hold key=56 mods=shift front=com.apple.Notes -> not started: paused",
     "left Shift is pressed in Notes, and no dictation starts: Marlet is paused"},
    {"recognized: [9 chars, 2 words: да\\] нет]", "recognized: “да] нет”"},
    {"live-typing/audit: MISMATCH, 2 of 17 characters differ (TextEdit, 17 chars: 10 live + 7 final, 2 paced "
     "batches, anchor caret, reads 3) load1=3.10",
     "read back from TextEdit: 2 of 17 characters differ from what was recognized (10 typed while the key "
     "was "
     "held, 7 at the release)"},
    {"live-typing/audit: field unreadable (AX gives no value) (Terminal, reads 3)",
     "read back from Terminal: the field shows nothing to check"},
    {"layout: corrected [6 chars: ghbdtn] -> [6 chars: привет] (ru, TIS selected, TextEdit)",
     "“ghbdtn” becomes “привет” at the word's end, and the Russian source is selected"},
    {"layout: LIVE flip [3 chars] -> [3 chars] did not reach the field — nothing recorded (Notes)",
     "a text of 3 characters was to become a text of 3 characters, but the field did not take it"},
    {"layout: UNDO live flip -> [4 chars] (no permanent exceptions — it is a prefix; word left alone until "
     "the "
     "boundary)",
     "Command-Z takes the correction back: a text of 4 characters stands as typed and is left alone until it "
     "ends"},
    {"onboarding: decision=permissionsOnly, microphone=true, AX=false",
     "the tour opens on its permissions alone; the microphone is allowed, Accessibility not yet"},
    {"onboarding: Dock icon hidden", "Marlet's icon leaves the Dock"},
    {"Screen context: selection, 40 chars (truncated to the cap), secrets hidden: 2 — Mail",
     "read from the selection in Mail: 40 characters, cut to what may be sent, 2 secrets hidden"},
    {"interface language: uk (shipped: en, ru, uk)", "it speaks Ukrainian, one of the 3 languages it knows"},
    {"interface language: en", "it speaks English"},
    {"corrector: weights in place (/models/corrector)", "the corrector's model is in place"},
    {"event tap installed · dictation: left ⌥ · commands: right ⌥ · polish: right ⇧ (polish OFF)",
     "it listens to the keyboard: left ⌥ dictates, right ⌥ takes a spoken command, right ⇧ polishes (while "
     "polishing is on; it is off)"},
};

TEST(DemoStoryTest, EachKindOfLineIsToldInThePersonsWordsFromTheFactsItHolds) {
    for (const Told& told : toldLines) {
        // told() gives an optional, and an empty one never equals a string, so a line that no kind
        // takes fails here just as a wrong sentence does. EXPECT keeps the loop going, and one run
        // shows every row that differs.
        EXPECT_EQ(DemoStory::told(told.line, everyKind), told.sentence) << told.line;
    }
}

// What a person reads holds none of the log's own notation: no "name=value", no hexadecimal, no
// brackets of lengths, no section marks.
TEST(DemoStoryTest, NoToldSentenceKeepsTheLogsNotation) {
    // The five alternatives catch a letter, “=” and a value (“key=62” matches at “y=6”), a
    // hexadecimal number, a length such as “[9 chars”, the “===” marks and the ASCII arrow. The
    // typographic “→” is not among them.
    const std::regex notation(R"([A-Za-z]=\S|0x[0-9a-fA-F]|\[[0-9]+ chars|===|->)");
    for (const Told& told : toldLines) {
        // An untold line becomes an empty text, which matches nothing; that each row is told at
        // all is checked by the test above.
        const std::string sentence = DemoStory::told(told.line, everyKind).value_or("");
        EXPECT_FALSE(std::regex_search(sentence, notation)) << sentence;
    }
}

TEST(DemoStoryTest, OnlyTheKindsAModeTellsAreToldTheFirstOfEachInTheOrderWritten) {
    const std::vector<std::string> lines{
        "recognized: [5 chars]",
        "Native latency: first hypothesis ms=2560 target=ready",
        "processing: 0 ms for 2.0 s of audio",
        "recognized: [7 chars]",
    };
    // Listed in the opposite order to the log's lines, so the expected result can only follow the
    // log and not this list.
    constexpr Kind told[] = {Kind::recognitionTime, Kind::recognized};
    // With true as the third argument each kind speaks once: “[5 chars]” is told and the later “[7
    // chars]” is not. A time of 0 ms is told as “at the release” in place of a number of seconds.
    EXPECT_THAT(
        DemoStory::tell(lines, told, true),
        ::testing::ElementsAre("recognized 1 word (5 characters; the log keeps their length, not the words)",
                               "the recognizer hears 2.0 s of speech and gives its text at the release"));
    // Without that argument repeats stay: both recognized lines and the processing line make 3,
    // and the latency line is still left out.
    EXPECT_EQ(DemoStory::tell(lines, told).size(), 3u) << "every line of the kinds told";
    constexpr Kind recognized[] = {Kind::recognized};
    EXPECT_EQ(DemoStory::told("processing: 0 ms for 2.0 s of audio", recognized), std::nullopt)
        << "a kind the mode does not tell stays in the log";
    EXPECT_EQ(DemoStory::told("Native latency: first hypothesis ms=2560 target=ready", everyKind),
              std::nullopt);
}

std::string toldPart(const DayPart& part, std::size_t width) {
    std::ostringstream out;
    marlet::testing::DayAccount::tell(out, part, width);
    return out.str();
}

// The names are out of alphabetical order, zebra before apples, so sorted output would fail. An
// entry with an empty name is something done and is told as “did:”. The zebra pair has the same
// value before and after, and folds into one line at the place of the first; the apples pair goes
// from 3 to 4, and both lines stay where they were.
TEST(DayAccountTest, APartIsToldInTheOrderItHappenedAndAStoreReadBackAsItWasOnce) {
    DayPart part;
    part.name = "quit";
    part.lines = {{"zebra before the quit", "striped"}, {"", "quits Marlet"},
                  {"apples before the quit", "3"},      {"zebra after the relaunch", "striped"},
                  {"apples after the relaunch", "4"},   {"", "launches Marlet again"}};
    EXPECT_EQ(toldPart(part, 100), "=== quit\n"
                                   "  zebra: \"striped\", the same after the relaunch\n"
                                   "  did: quits Marlet\n"
                                   "  apples before the quit: \"3\"\n"
                                   "  apples after the relaunch: \"4\"\n"
                                   "  did: launches Marlet again\n"
                                   "  took 0.0 s\n");
}

TEST(DayAccountTest, NothingIsCutAListGoesOnAnItemALineAndATextAtItsWords) {
    DayPart part;
    part.name = "settings";
    // “ | ” parts the items, which gives 5 with the lone “-” counted; the “·” inside the first
    // item parts nothing.
    const std::string menu =
        "Marlet — левый ⌥ диктовка · правый ⌥ команда | - | Последние буферы | Исправить "
        "после диктовки… | Настройки…";
    const std::string notes =
        "Передать сборку в QA до пятницы и посмотреть релиз вместе с командой тестирования";
    part.lines = {{"status menu", menu}, {"notes", notes}, {"", "opens Settings"}};
    // The width counts characters, not bytes: the first item's line is exactly 40 characters long
    // with its indent, though its Cyrillic letters take two bytes each in UTF-8. In the notes the
    // first line ends after “до” at 33, because “ пятницы” would bring it to 41. Continuation
    // lines are indented by 4.
    const std::string told = toldPart(part, 40);
    EXPECT_EQ(told, "=== settings\n"
                    "  status menu, 5 items:\n"
                    "    | Marlet — левый ⌥ диктовка · правый\n"
                    "    ⌥ команда\n"
                    "    | -\n"
                    "    | Последние буферы\n"
                    "    | Исправить после диктовки…\n"
                    "    | Настройки…\n"
                    "  notes: \"Передать сборку в QA до\n"
                    "    пятницы и посмотреть релиз вместе с\n"
                    "    командой тестирования\"\n"
                    "  did: opens Settings\n"
                    "  took 0.0 s\n");
}

} // namespace
