#include "meetings/capture/MeetingStartRoute.hpp"

#include "audio/DictationStorage.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "meetings/MeetingChoicePanel.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "meetings/capture/MeetingDiskReserve.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

class MeetingStartRouteTest : public testing::AppTest {
protected:
    int microphoneStatus = 3;
    std::vector<std::function<void(bool)>> questions;
    std::vector<std::function<void()>> mainWork;
    int starts = 0;
    int failures = 0;
    bool recording = false;
    std::optional<MeetingCapture::Error> startError;
    std::vector<std::pair<std::string, std::string>> told;

    MeetingStartRouteTest() {
        MeetingStartRoute::questionOpen = false;
        MeetingStartRoute::current() = MeetingStartRoute{
            .microphone = [this] { return microphoneStatus; },
            .askMicrophone =
                [this](std::function<void(bool)> answer) { questions.push_back(std::move(answer)); },
            .allowed = MeetingStartRoute::refusal,
            .isRecording = [this] { return recording; },
            .start = [this]() -> std::expected<MeetingCapture::Session, MeetingCapture::Error> {
                ++starts;
                if (startError) {
                    return std::unexpected(*startError);
                }
                recording = true;
                return MeetingCapture::Session{};
            },
            .failed = [this] { ++failures; },
            .tell =
                [this](const InterfaceText& title, const InterfaceText& message) {
                    told.emplace_back(title.resolved(), message.resolved());
                },
            .onMain = [this](std::function<void()> work) { mainWork.push_back(std::move(work)); },
            .microphoneMissingNotice =
                [] {
                    return std::pair{InterfaceText::verbatim("Allow microphone access"),
                                     InterfaceText::verbatim("how")};
                },
        };
    }
    void runMain() {
        for (auto work = std::exchange(mainWork, {}); auto& w : work) {
            w();
        }
    }
};

TEST_F(MeetingStartRouteTest, RefusalsComeInOrderAndTheFirstWins) {
    std::optional<std::int64_t> freeBytes = MeetingDiskReserve::reserveBytes - 1;
    MeetingDiskReserve::hooks().freeBytes = [&] { return freeBytes; };
    std::vector<std::string> notices;
    DictationStorage::callbacks().resultWindowBusy = [] { return false; };
    DictationStorage::callbacks().presentNotice = [&](const InterfaceText& title,
                                                      const InterfaceText& message) {
        notices.push_back(title.resolved() + ": " + message.resolved());
    };
    MeetingFeature::setEnabled(false);
    MarletRuntimeSafety::setPeerRuntimeActive(true);
    MeetingHotkey::toggleRecording();
    EXPECT_EQ(starts, 0);
    EXPECT_THAT(logLinesStarting("meeting start"),
                ElementsAre("meeting start ignored: Meeting transcripts is switched off in Settings"));
    MeetingFeature::setEnabled(true);
    MeetingHotkey::toggleRecording();
    EXPECT_EQ(logLinesStarting("meeting start").back(),
              "meeting start ignored while another Marlet runtime owns an active key tap");
    EXPECT_TRUE(notices.empty()) << "an earlier refusal keeps the disk from being told";
    MarletRuntimeSafety::setPeerRuntimeActive(false);
    MeetingHotkey::toggleRecording();
    EXPECT_EQ(logLinesStarting("meeting start").back(),
              "meeting start refused: the disk is below the reserve");
    EXPECT_THAT(notices,
                ElementsAre("Not enough disk space: Места на диске почти не осталось, поэтому запись "
                            "встречи я не начинаю. Освободите место."));
    freeBytes = MeetingDiskReserve::reserveBytes;
    EXPECT_TRUE(MeetingStartRoute::refusal());
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(told.empty());
}

TEST_F(MeetingStartRouteTest, TwoPressesUnderTheMicrophoneQuestionStartOnceAfterTheAnswer) {
    microphoneStatus = 0;
    MeetingStartRoute::startRecording(false);
    MeetingStartRoute::startRecording(false);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(logLinesStarting("meeting start").back(),
              "meeting start ignored: macOS's microphone question is still open");
    microphoneStatus = 3;
    questions.front()(true);
    EXPECT_EQ(starts, 0) << "the answer waits for the main queue";
    runMain();
    EXPECT_FALSE(MeetingStartRoute::questionOpen);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(logLinesStarting("meeting: microphone question answered").back(),
              "meeting: microphone question answered allow");
    EXPECT_TRUE(told.empty());
}

TEST_F(MeetingStartRouteTest, ADeniedMicrophoneStartsWithoutItAndTellsHowToGrantIt) {
    microphoneStatus = 0;
    MeetingStartRoute::startRecording(false);
    microphoneStatus = 2;
    questions.front()(false);
    runMain();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(logLinesStarting("⚠ meeting runs WITHOUT the microphone").size(), 1u);
    EXPECT_THAT(told, ElementsAre(std::pair<std::string, std::string>{"Allow microphone access", "how"}));

    microphoneStatus = 0;
    recording = false;
    MeetingStartRoute::startRecording(false);
    recording = true;
    questions.back()(true);
    runMain();
    EXPECT_EQ(starts, 1) << "an answer that comes while a recording runs starts nothing";
}

TEST_F(MeetingStartRouteTest, AFailedStartFlashesAndTellsUnlessTheConsentWasRefused) {
    startError =
        MeetingCapture::Error{"MeetingStartDeclined", 0, "recording cancelled on the warning screen", true};
    MeetingStartRoute::startRecording(false);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(logLinesStarting("⚠ meeting did NOT start: ").back(),
              "⚠ meeting did NOT start: recording cancelled on the warning screen");
    startError =
        MeetingCapture::Error{"MeetingCapture", 3, "microphone gave no format (Built-in Microphone)", false};
    MeetingStartRoute::startRecording(false);
    EXPECT_EQ(failures, 2);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().first, "Запись встречи не началась");
    EXPECT_EQ(told.front().second, "Я ничего не записываю. Попробуйте ещё раз через несколько секунд.");
}

TEST_F(MeetingStartRouteTest, TheMicrophoneGateAndTheSwitchRead) {
    using Gate = MeetingMicrophoneGate;
    const std::vector<std::pair<int, Gate>> gates = {
        {3, Gate::start}, {0, Gate::ask}, {1, Gate::withoutMicrophone}, {2, Gate::withoutMicrophone}};
    for (const auto& [status, gate] : gates) {
        EXPECT_EQ(MeetingMicrophoneGates::decide(status), gate) << status;
    }
    EXPECT_TRUE(MeetingFeature::isEnabled());
    (void)platform::Defaults::standard().set(MeetingFeature::enabledKey, std::string("no"));
    EXPECT_TRUE(MeetingFeature::isEnabled()) << "a value of another type reads as on";
    EXPECT_TRUE(MeetingFeature::showsControls(false, true));
    EXPECT_FALSE(MeetingFeature::showsControls(false, false));
}

TEST_F(MeetingStartRouteTest, AStopLogsTheRoundedLengthAndOffersTheRecording) {
    MeetingConsent::markWarned();
    MeetingStartRoute::current().start = [] { return MeetingCapture::shared().start(); };
    MeetingHotkey::toggleRecording();
    ASSERT_TRUE(MeetingCapture::shared().isRecording());
    MeetingFeature::setEnabled(false);
    clock.advance(59.6);
    MeetingHotkey::toggleRecording();
    EXPECT_FALSE(MeetingCapture::shared().isRecording())
        << "the switch does not keep a recording from stopping";
    EXPECT_EQ(logLinesStarting("meeting: recording stopped").back(), "meeting: recording stopped, 60 s");
    ASSERT_TRUE(MeetingChoicePanel::shared().window());
    EXPECT_TRUE(MeetingChoicePanel::shared().window()->window().isVisible());
}

} // namespace
} // namespace marlet
