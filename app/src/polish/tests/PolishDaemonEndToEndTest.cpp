// A polish from the key to the field with the real correction daemon: the launched app starts it
// from its bundle on a model folder whose token table adds a comma, repairs ё and changes a word.
#include "dictation/EngineIdle.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Text.hpp"
#include "polish/CorrectorManager.hpp"
#include "polish/PolishAX.hpp"
#include "polish/PolishJournal.hpp"
#include "polish/tests/PolishLaunchTest.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/FreePort.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TokenizerFixture.hpp"

#include <atomic>
#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

#ifdef FIXUP_DAEMON_PATH
namespace marlet {
namespace {

namespace fs = std::filesystem;
using marlet::testing::TokenizerFixture;
using ::testing::Contains;
using ::testing::IsEmpty;

class PolishDaemonEndToEndTest : public marlet::testing::PolishLaunchTest {
protected:
    void launchWithDaemon() {
        const auto s = TokenizerFixture::spell;
        PolishLaunchTest::launchWithDaemon(
            {"привет", " как", " дела", " еще", " раз", " шол", " делишки", " ещё", " шёл"},
            {{s("привет"), {s("привет"), ","}},
             {s(" дела"), {s(" делишки")}},
             {s(" еще"), {s(" ещё")}},
             {s(" шол"), {s(" шёл")}}});
    }
    // The daemon answers in real time; the manual clock stands still meanwhile.
    bool settleUntil(const std::function<bool()>& done) { return marlet::testing::runMainUntil(done); }
};

TEST_F(PolishDaemonEndToEndTest, TheSelectionComesBackPolishedWithThePersonsWordsKept) {
    launchWithDaemon();
    PolishJournal::clear();
    tapPolishKey();
    clock.advance(0.29);
    EXPECT_THAT(polishLines(), IsEmpty()) << "nothing before 0.3 s";
    clock.advance(0.01);
    ASSERT_TRUE(settleUntil([&] { return fieldValue() != written; }));
    EXPECT_EQ(fieldValue(), "привет, как дела ещё раз шёл");
    EXPECT_THAT(polishLines(), Contains("polish/ax: FRED changed words (1) — restored the author's"));
    ASSERT_EQ(PolishJournal::entries().size(), 1u);
    EXPECT_EQ(PolishJournal::entries().front().rule, PolishJournal::Rule::ax);
    EXPECT_EQ(PolishJournal::entries().front().after, "привет, как дела ещё раз шёл");
    clock.advance(0.3);
    EXPECT_FALSE(switcher.isCorrecting);
    EXPECT_EQ(pasteboardBytes(), pasteboardBefore);
    tap(platform::KeyCode::z, platform::EventFlags::command);
    EXPECT_EQ(fieldValue(), written);
}

// The paragraph at the caret: only punctuation and ё change, so the person's «дела» stays.
class PolishDaemonParagraphTest : public PolishDaemonEndToEndTest {
protected:
    void polishParagraphAtCaret(const std::string& writtenLine) {
        launchWithDaemon();
        PolishJournal::clear();
        constexpr std::string_view paragraph = "привет как дела еще раз";
        editor->modify([&] {
            field->setValue(std::string(paragraph));
            field->select({static_cast<std::int64_t>(platform::Text::utf16Length(paragraph)), 0});
        });
        clock.runUntilIdle();
        markLog();
        tapPolishKey();
        clock.advance(0.3);
        ASSERT_TRUE(settleUntil([&] { return fieldValue() != paragraph; }));
        EXPECT_EQ(fieldValue(), "привет, как дела ещё раз");
        EXPECT_THAT(polishLines(), Contains(writtenLine));
        ASSERT_EQ(PolishJournal::entries().size(), 1u);
        EXPECT_EQ(PolishJournal::entries().front().rule, PolishJournal::Rule::ax);
        clock.advance(0.3);
        EXPECT_FALSE(switcher.isCorrecting);
        EXPECT_EQ(pasteboardBytes(), pasteboardBefore) << "byte for byte 0.3 s after ⌘V";
    }
};

TEST_F(PolishDaemonParagraphTest, ByDefaultTheProvedPasteWritesIt) {
    polishParagraphAtCaret("polish/ax: verified selection pasted range=0+23");
}

TEST_F(PolishDaemonParagraphTest, WithKeysFirstOffTheNarrowWriteWritesIt) {
    platform::Environment::current().set(std::string(PolishAX::keysFirstVariable), "0");
    polishParagraphAtCaret("polish/ax: [23 chars, 5 words: привет как дела еще раз] -> [24 chars, 5 words: "
                           "привет, как дела ещё раз] (range 0+23)");
}

TEST_F(PolishDaemonEndToEndTest, ATapRaisesTheDaemonReleasedWhenIdleWhileThePersonWaits) {
    launchWithDaemon();
    auto& corrector = CorrectorManager::shared();
    corrector.releaseWhenIdle();
    ASSERT_FALSE(corrector.isSidecarProcessRunning());
    clock.advance(5.0);
    tapPolishKey();
    EXPECT_TRUE(corrector.isRaising() || corrector.isSidecarProcessRunning()) << "raised on the tap itself";
    EXPECT_LT(EngineIdle::secondsSinceOtherWork(), 0.01) << "the engines' idle clock heard of the tap";
    clock.advance(0.3);
    ASSERT_TRUE(marlet::testing::advanceClockUntil(clock, [&] { return fieldValue() != written; }));
    EXPECT_EQ(fieldValue(), "привет, как дела ещё раз шёл") << "the request waited for the new daemon";
}

TEST_F(PolishDaemonEndToEndTest, WithPolishOffOrASecondTapNothingIsSent) {
    launchWithDaemon();
    PolishSetting::setEnabled(false);
    tapPolishKey();
    clock.advance(1.0);
    EXPECT_THAT(polishLines(),
                Contains("polish: gesture arrived, but polish is off in Settings — doing nothing"));
    EXPECT_FALSE(CorrectorManager::shared().isSidecarProcessRunning()) << "switching off stops the daemon";

    PolishSetting::setEnabled(true);
    ASSERT_TRUE(daemonAnswers());
    markLog();
    press(), clock.advance(0.1), release(), clock.advance(0.2), tapPolishKey();
    clock.advance(1.0);
    EXPECT_THAT(polishLines(), Contains("polish: second tap (double) → cancel"));
    EXPECT_THAT(polishLines(), ::testing::Not(Contains("polish: double Option → polish")));
    EXPECT_EQ(fieldValue(), written);
}

TEST_F(PolishDaemonEndToEndTest, InAFieldThatGivesNoValueTheTypedLineIsPolished) {
    launchWithDaemon();
    editor->modify([&] {
        field->setValue("");
        field->fail("AXValue", platform::AXError::cannotComplete);
    });
    clock.runUntilIdle();
    type("ghbdtn rfr ltkf tot hfp");
    ASSERT_EQ(field->value(), "привет как дела еще раз");
    markLog();
    tapPolishKey();
    clock.advance(0.3);
    ASSERT_TRUE(marlet::testing::advanceClockUntil(clock, [&] { return field->value() != "привет как дела еще раз"; }));
    EXPECT_EQ(field->value(), "привет, как дела ещё раз");
    EXPECT_THAT(polishLines(), Contains("polish/line: taking own line [23 chars] - the field is silent via AX"));
    EXPECT_THAT(polishLines(), Contains("polish/line: [23 chars, 5 words: привет как дела еще раз] -> [24 "
                                        "chars, 5 words: привет, как дела ещё раз]"));
    clock.advance(3.0);
    EXPECT_EQ(pasteboardBytes(), pasteboardBefore);
}

// The answers that cannot be used: nothing is pasted, the pasteboard comes back, the line says why.
class PolishFixedPortEndToEndTest : public marlet::testing::PolishLaunchTest {};

TEST_F(PolishFixedPortEndToEndTest, NobodyOnTheFixedPortMeansNoAnswer) {
    const int port = marlet::testing::freeLoopbackPort();
    platform::Environment::current().set(std::string(CorrectorManager::fixedPortVariable),
                                         std::to_string(port));
    launchForPolish();
    tapPolishKey();
    clock.advance(0.3);
    ASSERT_TRUE(marlet::testing::advanceClockUntil(clock, [&] { return !switcher.isCorrecting; }));
    EXPECT_EQ(fieldValue(), written);
    EXPECT_EQ(pasteboardBytes(), pasteboardBefore);
    EXPECT_THAT(logLinesStarting("corrector: nothing is sent"),
                Contains("corrector: nothing is sent to port " + std::to_string(port) +
                         " (MARLET_CORRECTOR_PORT): nobody listens there"));
    EXPECT_THAT(polishLines(), Contains("polish/ax: corrector unavailable (engineMissing)"));
}

} // namespace
} // namespace marlet
#endif
