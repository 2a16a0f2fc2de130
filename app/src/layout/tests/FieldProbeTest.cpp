/*
 * Checks how the typed buffer is compared with what the field really shows. A probe reads the
 * field through AXProbeReader, takes the text before the caret and logs whether it matches the
 * buffer. If the field shows the buffer's conversion into the other layout, a screen verdict is
 * kept, and applyScreenTruth uses it to convert the next word it fits. The remaining tests cover
 * when a verdict lapses, which readings are dropped or repeated, and how long after an edit or a
 * mismatch a probe runs. Probes are queued, so the clock has to be run before the log is read.
 */
#include "layout/AXProbeReader.hpp"
#include "layout/LayoutFieldProbes.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutScreenTruth.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Text.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::InputSources;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ScreenTruthVerdict = LayoutFieldProbes::ScreenTruthVerdict;

// The probes with the word state they check, against what the stand-in text editor's field shows.
class FieldProbeTest : public testing::LayoutTest {
protected:
    // Declared first so that the editor is running before the members below are built; the last
    // member, app, asks for the frontmost application's name during construction.
    std::shared_ptr<platform::StandInApp> editor = launchTextEditor();
    LayoutGenerations generations;
    LayoutFrontmostApp frontmost;
    LayoutTypingState typing{generations, frontmost};
    LayoutWordData words{LayoutWordData::modelsDirectory(), {}};
    // Empty at first. One test assigns it after the probes have been built and expects the new
    // function to be called.
    std::function<void(std::int32_t)> accessibilityWarmup;
    LayoutFieldProbes probes{generations,
                             frontmost,
                             typing,
                             words,
                             accessibilityWarmup,
                             {.harnessAttached = [] { return false; },
                              .liveFlipActive = [] { return false; },
                              .graceActive = [] { return false; }}};
    std::string app = frontmost.frontmostAppName();

    FieldProbeTest() { clock.runUntilIdle(); }

    // The source decides what the same keys put into the field: "ghbdtn" stays as it is on the US
    // layout and becomes "привет" on the Russian one.
    void typeOn(std::string_view source, std::string_view keys) {
        enableOnly({InputSources::usID, InputSources::russianID});
        ASSERT_EQ(sources.select(source), InputSources::noError);
        clock.runUntilIdle();
        typeKeys(keys);
    }
    // The buffer is set by hand and apart from the field, so a test can make the two disagree. On
    // return the first reading has been handled.
    void probe(std::string_view buffer) {
        typing.setBuf(std::string(buffer));
        probes.scheduleFieldProbe("mismatch", false, 0);
        clock.runUntilIdle();
    }
};

TEST_F(FieldProbeTest, TheFieldShowingTheBufferClearsTheScreenTruth) {
    typeOn(InputSources::usID, "ghbdtn");
    // A verdict is planted beforehand to show that a matching field removes it and does not merely
    // fail to create one.
    probes.setScreenTruth(ScreenTruthVerdict{"en", "ru"});
    probe("ghbdtn");
    EXPECT_THAT(logLinesStarting("layout/ax-probe: "),
                ElementsAre("layout/ax-probe: " + app +
                            " ax=ok left=field-start match=yes len=6 caret=6 word=6 0ms try=1 (mismatch)"));
    EXPECT_EQ(probes.screenTruth(), std::nullopt);
}

TEST_F(FieldProbeTest, TheOtherLayoutOnScreenBecomesTheTruthForTheNextWord) {
    typeOn(InputSources::russianID, "ok ghbdtn");
    probe("ghbdtn");
    // The second probe finds the same disagreement again, yet the layout/screen line below appears
    // once.
    probe("ghbdtn");
    // The field holds nine characters with the caret after them. The six before the caret are
    // compared with the buffer, and the space to their left is what the line reports.
    EXPECT_THAT(logLinesStarting("layout/ax-probe: ").front(),
                "layout/ax-probe: " + app +
                    " ax=ok left=space match=no len=9 caret=9 word=6 0ms try=1 (mismatch)");
    EXPECT_THAT(logLinesStarting("layout/screen: "),
                ElementsAre("layout/screen: field in ru, buffer in en - taking the truth from the screen [" +
                            app + "] (6 chars)"));
    // The evaluator then judges what the field shows.
    EXPECT_EQ(probes.applyScreenTruth("ghbdtn"), "привет");
    // Using the verdict raises the session count and clears it, so the word after this one is
    // judged by the buffer again.
    EXPECT_EQ(probes.screenTruthUsed(), 1u);
    EXPECT_EQ(probes.screenTruth(), std::nullopt);
}

// A verdict stands for 10 s in its own application; an application the focus cache has forgotten
// (its entry older than 0.5 s) does not drop it.
TEST_F(FieldProbeTest, AScreenVerdictLapsesAfterTenSecondsOrInAnotherApplication) {
    using FocusedApp = LayoutSwitcherRecords::FocusedApp;
    struct Case {
        std::string name;
        std::optional<std::string> recorded;
        std::function<void()> between;
        bool stands;
    };
    const std::optional<std::string> own = app;
    // A verdict falls at exactly 10 s, not at 9.9 s. It also falls when the cache names another
    // application than the recorded one. After 0.6 s the cache has forgotten that other
    // application, and without a recorded application there is nothing to compare, so in both
    // cases the verdict stands.
    for (const Case& c : std::vector<Case>{
             {"fresh in its application", own, [] {}, true},
             {"9.9 s old", own, [this] { clock.advance(9.9); }, true},
             {"10 s old", own, [this] { clock.advance(10); }, false},
             {"another application in the cache", own,
              [this] {
                  frontmost.setFocusedAppCache(FocusedApp{"Other", "com.example.other", 9, clock.uptime()});
              },
              false},
             {"another application the cache forgot", own,
              [this] {
                  frontmost.setFocusedAppCache(FocusedApp{"Other", "com.example.other", 9, clock.uptime()});
                  clock.advance(0.6);
              },
              true},
             {"no application recorded", std::nullopt,
              [this] {
                  frontmost.setFocusedAppCache(FocusedApp{"Other", "com.example.other", 9, clock.uptime()});
              },
              true},
         }) {
        SCOPED_TRACE(c.name);
        // Each case starts with the editor in the cache, because earlier cases leave "Other"
        // there.
        frontmost.setFocusedAppCache(FocusedApp{app, std::nullopt, editor->pid(), clock.uptime()});
        probes.setScreenTruth(ScreenTruthVerdict{"en", "ru"}, clock.uptime(), c.recorded);
        c.between();
        // The order counts: currentScreenTruth() judges the verdict and drops a lapsed one, and
        // the next line then sees that the stored value is gone.
        EXPECT_EQ(probes.currentScreenTruth().has_value(), c.stands);
        EXPECT_EQ(probes.screenTruth().has_value(), c.stands) << "a lapsed verdict is dropped";
    }
}

TEST_F(FieldProbeTest, AScreenVerdictDecidesOneWordOfItsStreamOnly) {
    // The pair reads: buffer in "en", screen in "ru". It therefore applies to Latin words. A
    // Cyrillic word and a word without letters pass through unchanged and do not use it up.
    probes.setScreenTruth(ScreenTruthVerdict{"en", "ru"}, clock.uptime(), std::nullopt);
    EXPECT_EQ(probes.applyScreenTruth("привет"), "привет") << "a word of the other script";
    EXPECT_EQ(probes.applyScreenTruth("123"), "123");
    ASSERT_TRUE(probes.screenTruth()) << "kept for a word it changes";
    EXPECT_EQ(probes.applyScreenTruth("ghbdtn"), "привет");
    EXPECT_EQ(probes.applyScreenTruth("ghbdtn"), "ghbdtn") << "used up";
    EXPECT_EQ(probes.screenTruthUsed(), 1u);
    EXPECT_THAT(
        logLinesStarting("layout/screen: "),
        ElementsAre("layout/screen: [6 chars] in the buffer, [6 chars] on screen - deciding by the screen "
                    "(this session 1)"));
}

TEST_F(FieldProbeTest, TheScriptOfATextAndTheVerdictOfAReading) {
    // A text has a script when its Russian or English letters all belong to one of the two. Digits
    // and punctuation are skipped, a mixture gives nullopt, and so does a text with no such
    // letters.
    for (const auto& [text, script] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {"привет", "ru"},
             {"Ёж", "ru"},
             {"hello", "en"},
             {"café", "en"}, // letters of neither alphabet do not count
             {"привет, 12", "ru"},
             {"hi мир", std::nullopt},
             {"123", std::nullopt},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(LayoutScreenTruth::script(text), script) << text;
    }
    using Verdict = ScreenTruthVerdict;
    // A verdict needs the field text to be the exact conversion of the buffer: "ghbdtn" against
    // "привет" gives one, "приве" lacks a letter and does not. Equal or empty texts leave nothing
    // to decide.
    EXPECT_EQ(LayoutScreenTruth::verdict("ghbdtn", "привет", true), (Verdict{"en", "ru"}));
    EXPECT_EQ(LayoutScreenTruth::verdict("руддщ", "hello", true), (Verdict{"ru", "en"}));
    EXPECT_EQ(LayoutScreenTruth::verdict("ghbdtn", "привет", false), std::nullopt) << "the rule off";
    EXPECT_EQ(LayoutScreenTruth::verdict("ghbdtn", "ghbdtn", true), std::nullopt);
    EXPECT_EQ(LayoutScreenTruth::verdict("", "", true), std::nullopt);
    EXPECT_EQ(LayoutScreenTruth::verdict("ghbdtn", "приве", true), std::nullopt) << "not its conversion";
    EXPECT_EQ(LayoutScreenTruth::verdict("ghbdtn", "hello", true), std::nullopt) << "one script";
}

TEST_F(FieldProbeTest, ACaretBeforeTheBufferIsOutOfBounds) {
    typeOn(InputSources::usID, "ab");
    // The caret is at 2 and the buffer has six characters, so the word would begin at -4. The
    // reading is logged as out of bounds and gives no verdict.
    probe("abcdef");
    EXPECT_THAT(logLinesStarting("layout/ax-probe: "),
                ElementsAre("layout/ax-probe: " + app + " ax=ok len=2 caret=2 word=6 → oob 0ms (mismatch)"));
    EXPECT_EQ(probes.screenTruth(), std::nullopt);
}

TEST_F(FieldProbeTest, AReadOverTakenByTypingIsStale) {
    // The reading is handed over directly, as if it had been asked for at "ghbdtn" while one more
    // key arrived. It equals the old buffer, but comparing it with the new one would report a
    // false mismatch.
    typing.setBuf("ghbdtnx");
    probes.handleFieldProbeReading(AXProbeReading::ok("ghbdtn", 6), {app, "mismatch", false, 1, 0, "ghbdtn"},
                                   3);
    EXPECT_THAT(logLinesStarting("layout/ax-probe: "),
                ElementsAre("layout/ax-probe: " + app +
                            " ax=stale - buffer changed during the 3ms read (mismatch), this session 1"));
}

TEST_F(FieldProbeTest, NoFocusTwiceWarmsTheApplicationUp) {
    AXProbeReader::setReader([](int, float) { return AXProbeReading::noFocus(-25212); });
    std::vector<int> warmed;
    accessibilityWarmup = [&](std::int32_t pid) { warmed.push_back(pid); };
    // The first reading without focus writes nothing. The repeat comes within the next 0.2 s, and
    // just then are the line logged and the application warmed up, once.
    probe("ghbdtn");
    EXPECT_THAT(logLinesStarting("layout/ax-probe: "), IsEmpty());
    clock.advance(0.2);
    EXPECT_THAT(logLinesStarting("layout/ax-probe: "),
                ElementsAre("layout/ax-probe: " + app + " ax=no-focus ×2 err=-25212 (mismatch)"));
    EXPECT_THAT(warmed, ElementsAre(*frontmost.frontmostPID()));
}

TEST_F(FieldProbeTest, ProbesWhileOneIsInFlightAreDroppedWithSparseLines) {
    // The flag stays set, so none of the 51 probes reads the field. Lines appear for the 1st and
    // the 50th drop, and the 51st adds none.
    probes.setProbeInFlight(true);
    for (int i = 0; i < 51; ++i) {
        probe("ghbdtn");
    }
    EXPECT_THAT(
        logLinesStarting("layout/ax-probe: "),
        ElementsAre(
            "layout/ax-probe: " + app + " ax=busy - another probe still in flight, dropped 1 (mismatch)",
            "layout/ax-probe: " + app + " ax=busy - another probe still in flight, dropped 50 (mismatch)"));
}

TEST_F(FieldProbeTest, TheProbeLineNamesWhatIsLeftOfTheWord) {
    struct Case {
        std::string before;
        std::string left;
    };
    // Line and paragraph separators count as newlines and a tab as a space. Digits are not limited
    // to ASCII, and letters outside the two alphabets get a class of their own.
    for (const Case& c : std::vector<Case>{
             {"", "field-start"},   {" ", "space"},        {"\t", "space"},    {"\n", "newline"},
             {"\v", "newline"},     {"\f", "newline"},     {"\r", "newline"},  {"\u0085", "newline"},
             {"\u2028", "newline"}, {"\u2029", "newline"}, {"7", "digit"},     {"\u0663", "digit"},
             {"ж", "letter-ru"},    {"Ё", "letter-ru"},    {"z", "letter-en"}, {"A", "letter-en"},
             {"é", "letter-other"}, {"🙂", "sign"},      {"-", "sign"},
         }) {
        std::string field = c.before + "ghbdtn";
        // The field is captured by value because the reader stays installed after this pass of the
        // loop has ended. The caret is given in UTF-16 units: with "🙂" in front it is 8, not 7.
        AXProbeReader::setReader([field](int, float) {
            return AXProbeReading::ok(field,
                                      static_cast<std::int64_t>(platform::Text::toUtf16(field).size()));
        });
        probe("ghbdtn");
        // Log lines add up over the cases, so the last one belongs to this case.
        std::vector<std::string> lines = logLinesStarting("layout/ax-probe: ");
        ASSERT_FALSE(lines.empty());
        EXPECT_THAT(lines.back(), ::testing::HasSubstr(" ax=ok left=" + c.left + " match=yes ")) << c.before;
    }
}

// A word begun after a click, a chord, a navigation key or a backspace is read from the field
// 0.06 s later; one begun clean is not.
TEST_F(FieldProbeTest, AWordBegunAfterAnEditIsProbedSixtyMillisecondsLater) {
    typeOn(InputSources::usID, "ghbdtn");
    using enum LayoutSwitcherRecords::BufStart;
    struct Case {
        LayoutSwitcherRecords::BufStart start;
        std::string reason;
    };
    // Grows by one line per case. The check after 0.05 s compares with the lines so far, which
    // shows that the new probe has not run yet; by 0.07 s it has.
    std::vector<std::string> expected;
    for (const Case& c : {Case{click, "click/hotkey"}, Case{mod, "click/hotkey"},
                          Case{nav, "backspace/arrows"}, Case{bs, "backspace/arrows"}}) {
        typing.setBuf("ghbdtn");
        typing.setBufStart(c.start);
        probes.probeFieldAfterEditStart();
        clock.advance(0.05);
        EXPECT_EQ(logLinesStarting("layout/ax-probe: "), expected) << c.reason;
        clock.advance(0.02);
        expected.push_back("layout/ax-probe: " + app +
                           " ax=ok left=field-start match=yes len=6 caret=6 word=6 0ms try=1 (" + c.reason +
                           ")");
        EXPECT_EQ(logLinesStarting("layout/ax-probe: "), expected) << c.reason;
    }
    // The buffer still holds the word, so the missing probe is due to the clean start, even after
    // a full second.
    typing.setBufStart(clean);
    probes.probeFieldAfterEditStart();
    clock.advance(1);
    EXPECT_EQ(logLinesStarting("layout/ax-probe: "), expected);
}

// A mismatch of the key check reads the field 0.06 s later, at most once every 2 s.
TEST_F(FieldProbeTest, AMismatchProbesTheFieldSixtyMillisecondsLaterAtMostEveryTwoSeconds) {
    typeOn(InputSources::usID, "ghbdtn");
    typing.setBuf("ghbdtn");
    std::string line = "layout/ax-probe: " + app +
                       " ax=ok left=field-start match=yes len=6 caret=6 word=6 0ms try=1 (mismatch)";
    probes.probeFieldOnMismatch();
    clock.advance(0.055);
    EXPECT_THAT(logLinesStarting("layout/ax-probe: "), IsEmpty());
    clock.advance(0.01);
    EXPECT_THAT(logLinesStarting("layout/ax-probe: "), ElementsAre(line));
    // The second request comes 1.965 s after the first and is dropped; had it been accepted, its
    // line would be there 0.1 s later. The third, at 2.165 s, is accepted, so a dropped request
    // does not start the two seconds again.
    clock.advance(1.9);
    probes.probeFieldOnMismatch();
    clock.advance(0.1);
    EXPECT_EQ(logLinesStarting("layout/ax-probe: ").size(), 1u);
    clock.advance(0.1);
    probes.probeFieldOnMismatch();
    clock.advance(0.1);
    EXPECT_EQ(logLinesStarting("layout/ax-probe: ").size(), 2u);
}

} // namespace
} // namespace marlet
