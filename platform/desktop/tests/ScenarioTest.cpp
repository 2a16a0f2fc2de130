/*
 * Runs small text scripts against the simulated desktop and checks both their effects and the
 * failure messages they collect. A failed step is reported with its line number and the script
 * goes on, so one run can gather several failures. The fixture's scenario shares its desktop and
 * clock, which lets a test prepare state beforehand and inspect it afterwards.
 */
#include "tests/support/Scenario.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "tests/support/DesktopTest.hpp"
#include "tests/support/TempFolder.hpp"

#include <filesystem>
#include <fstream>

namespace marlet::platform {
namespace {

class ScenarioTest : public testing::DesktopTest {
protected:
    testing::Scenario scenario{desktop, clock};
    std::filesystem::path here = std::filesystem::path(MARLET_SOURCE_DIR) / "platform/desktop/tests";
};

TEST_F(ScenarioTest, TypingGhbdtnOnTheUSSourceShowsItInTheTextEditor) {
    auto outcome = scenario.runFile(here / "scenarios" / "ghbdtn.scenario");
    EXPECT_TRUE(outcome.ok()) << outcome.failures.front();
    EXPECT_EQ(scenario.fieldText(), "ghbdtn");
}

TEST_F(ScenarioTest, ScriptsEditSelectPasteAndReportWhatDidNotHold) {
    auto outcome = scenario.run(R"(
        launch texteditor
        text Hello world
        press option+shift+left
        press cmd+x
        expect source us
        source russian
        expect source russian
        expect source com.apple.keylayout.Russian
        expect source abc
        type vbh
        copy " и всё"
        press cmd+v
        advance 1.5
        expect field "Hello мир и всё"
        press cmd+z
        expect field "Hello мир"
        expect field "nope"
        expect log "anything"
        press hyper+k
        launch calculator
        expect pasteboard " и всё"
        expect pasteboard " и"
    )");
    ASSERT_EQ(outcome.failures.size(), 6u);
    EXPECT_EQ(outcome.failures[0], "line 10: source is com.apple.keylayout.Russian, expected abc");
    EXPECT_EQ(outcome.failures[1], "line 18: field is \"Hello мир\", expected \"nope\"");
    EXPECT_EQ(outcome.failures[2], "line 19: no log line contains \"anything\"");
    EXPECT_EQ(outcome.failures[3], "line 20: unknown key hyper+k");
    EXPECT_EQ(outcome.failures[4], "line 21: no stand-in application calculator");
    // The pasteboard is compared as a whole, so a matching beginning is not enough.
    EXPECT_EQ(outcome.failures[5], "line 23: pasteboard is \" и всё\", expected \" и\"");
    EXPECT_EQ(*desktop.pasteboard().string(), " и всё");
}

TEST_F(ScenarioTest, AnEmptyPasteboardMatchesNoText) {
    desktop.pasteboard().clearContents();
    // A cleared pasteboard has no string, which differs from holding an empty one, so even an
    // empty expectation fails.
    auto outcome = scenario.run("expect pasteboard \"\"\n");
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0], "line 1: the pasteboard holds no text, expected \"\"");
}

TEST_F(ScenarioTest, AClickPutsTheCaretAtAnOffset) {
    // Offset 5 lies just after "Hello", so the comma lands before the space. The text is then 13
    // units long, which puts 99 outside it, while 1.5 is refused as a number before any field
    // matters.
    auto outcome = scenario.run(R"(
        launch texteditor
        text Hello world
        click 5
        type ,
        expect field "Hello, world"
        click 0
        type x
        expect field "xHello, world"
        click 99
        click 1.5
    )");
    ASSERT_EQ(outcome.failures.size(), 2u);
    EXPECT_EQ(outcome.failures[0], "line 10: no focused field holds offset 99");
    EXPECT_EQ(outcome.failures[1], "line 11: not a UTF-16 offset: 1.5");
}

TEST_F(ScenarioTest, AScriptReadsTheLogAndHoldsKeys) {
    testing::TempFolder folder("marlet-scenario");
    const auto log = folder.path() / "Marlet.log";
    std::ofstream(log) << "=== Marlet launched ===\ninput tap: ready\n";
    scenario.setLogFile(log);
    auto outcome = scenario.run("expect log \"tap: ready\"\ndown rightcmd\nadvance 0.4\nup rightcmd\n");
    EXPECT_TRUE(outcome.ok());
    // The script has to release the key itself; this shows that "up" cleared the state that "down"
    // had set.
    EXPECT_FALSE(desktop.inputEvents().keyState(EventSourceState::hidSystemState, KeyCode::rightCommand));
}

TEST_F(ScenarioTest, AnOutputStepPlaysToneSpeechAsTheOutputProcess) {
    auto& audio = Audio::current();
    audio.processTaps().addProcess({.pid = 4242, .parent = 1, .bundleID = "us.zoom.xos"});
    // The output steps act for this pid, so the process is added to the taps first and its
    // runningOutput flag can follow them.
    scenario.setOutputProcess(4242);
    auto outcome = scenario.run(R"(
        output play tone "hello there" voice 2
        output play tone "hello" voice two
        output play wav x.wav
    )");
    ASSERT_EQ(outcome.failures.size(), 2u);
    EXPECT_EQ(outcome.failures[0], "line 3: not a voice: two");
    EXPECT_EQ(outcome.failures[1], "line 4: unknown output step play wav x.wav");
    EXPECT_TRUE(audio.processTaps().processes().front().runningOutput);
    const auto speakers = audio.objects().defaultOutputUID().value();
    EXPECT_EQ(audio.playback(speakers)->source.format().channelCount, 2u);
    tone::ToneSpeech::Options voiced;
    voiced.sampleRate = 48000;
    voiced.voice = 2;
    // The source renders interleaved stereo, so 4800 frames need 9600 floats, a tenth of a second
    // at 48000 Hz. Frame i has its first channel at heard[2 * i], which is compared with sample i
    // of the mono encoding.
    std::vector<float> heard(2 * 4800), expected(4800);
    audio.playback(speakers)->source.render(0, 4800, heard.data());
    std::copy_n(tone::ToneSpeech::encode("hello there", voiced)->begin(), 4800, expected.begin());
    for (std::size_t i = 0; i < expected.size(); i += 97) {
        EXPECT_FLOAT_EQ(heard[2 * i], expected[i]) << i;
    }

    EXPECT_TRUE(scenario.run("output stop").ok());
    const auto echo = scenario.run("mic hears output -20\nmic hears output loud");
    ASSERT_EQ(echo.failures.size(), 1u);
    EXPECT_EQ(echo.failures[0], "line 2: not a gain in dB: loud");
    // -20 dB is an amplitude factor of 10^(-20/20) = 0.1. The refused "loud" step after it leaves
    // that gain in place.
    EXPECT_FLOAT_EQ(*audio.outputGain(AudioDeviceDescription::builtInMicrophoneUID), 0.1f);
    EXPECT_FALSE(audio.processTaps().processes().front().runningOutput);
}

} // namespace
} // namespace marlet::platform
