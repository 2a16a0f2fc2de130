/*
 * Tests how a recording notices that the microphone picks up the speakers and how it warns of a
 * silent channel. The correlation and the choice of the meeting's application are called directly
 * with made-up values. The fixture's tests instead play scripted sound, advance a clock and read
 * the log, where the hint and the warnings appear.
 */
#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "meetings/capture/SystemAudioTap.hpp"
#include "platform/audio/Audio.hpp"
#include "tests/support/AppTest.hpp"

#include <cmath>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::HasSubstr;

const std::string echoMic = platform::AudioDeviceDescription::builtInMicrophoneUID;

// Two zero-mean envelopes of equal spread whose correlation is `r`.
std::pair<std::vector<float>, std::vector<float>> echoCorrelated(std::size_t n, double r) {
    std::vector<float> mic(n);
    std::vector<float> system(n);
    for (std::size_t i = 0; i < n; ++i) {
        // x changes sign at each value and y at every second one, so over four values both average
        // zero and their products cancel out. Mixing r of x with sqrt(1 - r * r) of y keeps the
        // spread and gives a correlation of r. This needs a length divisible by four, as 300 and
        // 400 are.
        const double x = i % 2 == 0 ? 1 : -1;
        const double y = i % 4 < 2 ? 1 : -1;
        mic[i] = static_cast<float>(0.5 + 0.1 * x);
        system[i] = static_cast<float>(0.3 + 0.1 * (r * x + std::sqrt(1 - r * r) * y));
    }
    return {mic, system};
}

TEST(MeetingEnvelopeCorrelationTest, NeedsThirtySecondsOfBothAndNoFlatEnvelope) {
    struct Case {
        std::string name;
        std::vector<float> mic;
        std::vector<float> system;
        std::optional<float> correlation;
    };
    // 0.4499 is chosen to lie just under the echo threshold, which the last check confirms.
    const auto [mic, system] = echoCorrelated(400, 0.4499);
    const auto [same, unused] = echoCorrelated(300, 1);
    std::vector<float> longer = same;
    // The extra values would spoil the perfect match if the longer envelope were read past the 300
    // values both have.
    longer.insert(longer.end(), 100, 9.0f);
    // At one value per 100 ms, 300 values are 30 s, so 299 are too few. A flat envelope has no
    // spread to divide by and therefore no correlation, even at full length.
    const std::vector<Case> cases = {
        {"299 values", std::vector<float>(same.begin(), same.end() - 1),
         std::vector<float>(same.begin(), same.end() - 1), std::nullopt},
        {"300 identical values", same, same, 1.0f},
        {"only the common prefix counts", same, longer, 1.0f},
        {"a flat system envelope", same, std::vector<float>(300, 0.2f), std::nullopt},
        {"a flat microphone envelope", std::vector<float>(300, 0.0f), same, std::nullopt},
        {"partly following", mic, system, 0.4499f},
    };
    for (const auto& c : cases) {
        const auto found = MeetingCapture::envelopeCorrelation(c.mic, c.system);
        ASSERT_EQ(found.has_value(), c.correlation.has_value()) << c.name;
        if (found) {
            EXPECT_NEAR(*found, *c.correlation, 1e-5) << c.name;
        }
    }
    EXPECT_LT(*MeetingCapture::envelopeCorrelation(mic, system), MeetingCapture::echoThreshold);
}

// The winner comes last in one list and first in the other, so choosing by position or by name
// would fail.
TEST(MeetingEnvelopeCorrelationTest, TheMostHeardApplicationNamesTheMeeting) {
    EXPECT_EQ(MeetingCapture::mostHeardApp({}), std::nullopt);
    EXPECT_EQ(MeetingCapture::mostHeardApp({{"Slack", 3}, {"Zoom", 8}}),
              (std::pair<std::string, int>{"Zoom", 8}));
    EXPECT_EQ(MeetingCapture::mostHeardApp({{"Chrome", 8}, {"Zoom", 3}}),
              (std::pair<std::string, int>{"Chrome", 8}));
}

class MeetingCaptureEchoTest : public testing::AppTest {
protected:
    platform::Audio& audio = platform.shared<platform::Audio>();
    MeetingCapture recorder{MeetingCapture::Effects{}};

    // Without this mark a start would first run the consent warning.
    MeetingCaptureEchoTest() { MeetingConsent::markWarned(); }
    // Ends a recording that a test leaves running, while the base class's platform still exists.
    ~MeetingCaptureEchoTest() override { recorder.stop(); }
};

TEST_F(MeetingCaptureEchoTest, AMicrophoneThatHearsTheSpeakersIsHintedOnce) {
    auto speech = platform::MicrophoneSource::toneSpeech(
        "the quarterly numbers are in and we should talk about them before friday", 48000, 2);
    ASSERT_TRUE(speech);
    // The same speech goes to the microphone and to the output, so the two envelopes follow each
    // other.
    audio.play(echoMic, *speech);
    audio.playOutput(500, *speech);
    ASSERT_TRUE(recorder.start());
    clock.advance(25);
    EXPECT_TRUE(logLinesStarting("meeting: microphone hears the speakers").empty())
        << "under 30 s of both files nothing is compared";
    // Now 75 s in, well past the first possible comparison; a hint repeated at later comparisons
    // would show as a second line.
    clock.advance(50);
    const auto hints = logLinesStarting("meeting: microphone hears the speakers (envelope correlation ");
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_THAT(hints[0], HasSubstr("- suggesting to lower the volume"));
    EXPECT_TRUE(recorder.echoWasDetected);
}

TEST_F(MeetingCaptureEchoTest, TheSilenceWatchdogLooksOnceAtTwentySeconds) {
    struct Case {
        std::string name;
        bool tap;
        bool microphone;
        std::string line;
        bool callPlays = false;
    };
    // An empty line means no warning is expected. The system channel's text takes its explanation
    // from the same functions and permission state that the recording sees.
    const std::vector<Case> cases = {
        {"microphone only, muted", false, false,
         "⚠ MEETING (microphone only): in 20 s the microphone gave not a single non-zero sample, device "
         "Built-in "
         "Microphone"},
        {"microphone only, speaking", false, true, ""},
        {"two channels, nothing plays", true, false,
         "⚠ MEETING: in 20 s the system channel gave NOT A SINGLE non-zero sample - recording silence. " +
             SystemAudioAccess::explanation(SystemAudioAccess::preflight(),
                                            desktop.permissions().preflightScreenCapture())},
        {"two channels, the call plays", true, false, "", true},
    };
    for (const auto& c : cases) {
        // A refused tap makes the recording fall back to the microphone alone.
        audio.processTaps().script({.createTap = c.tap ? 0 : -4});
        audio.play(echoMic, c.microphone ? platform::MicrophoneSource::noise(1, 0.3f)
                                         : platform::MicrophoneSource::silence());
        if (c.callPlays) {
            audio.playOutput(500, platform::MicrophoneSource::noise(2, 0.2f, 48000, 2));
        } else {
            audio.stopOutput();
        }
        // The log keeps growing over the cases, so only lines after this count belong to the
        // current one.
        const auto before = logLinesStarting("⚠ MEETING").size();
        const auto watchdogLines = [&] {
            const auto lines = logLinesStarting("⚠ MEETING");
            std::vector<std::string> found;
            for (auto i = before; i < lines.size(); ++i) {
                // Other warnings, such as the one about the microphone-only fallback, start the
                // same way and must not be counted.
                if (lines[i].find(" in 20 s ") != std::string::npos) {
                    found.push_back(lines[i]);
                }
            }
            return found;
        };
        ASSERT_TRUE(recorder.start()) << c.name;
        clock.advance(19.5);
        EXPECT_TRUE(watchdogLines().empty()) << c.name;
        // Reaches 49.5 s, so a watchdog that looked again after another 20 s would leave a second
        // line.
        clock.advance(30);
        EXPECT_EQ(watchdogLines(),
                  c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line})
            << c.name;
        // A start during a recording would return the running session instead of trying the next
        // case.
        recorder.stop();
    }
}

} // namespace
} // namespace marlet
