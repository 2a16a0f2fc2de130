/*
 * Checks the recording that begins at a modifier key press, before the app has decided to record.
 * A press passes the key and state checks, then a device is made and started on a queue of its
 * own; after that a claim takes it over, or a cancel, a release or a time limit closes it and
 * removes its file. The fixture hands out fake devices and answers the permission, secure field
 * and pause questions. Clock steps decide which of these events comes first.
 */
#include "audio/EarlyCapture.hpp"

#include "audio/tests/CaptureTest.hpp"
#include "audio/tests/FakeRecorderDevice.hpp"
#include "platform/audio/AudioError.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <atomic>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::EventType;
using testing::FakeRecorderDevice;
using Kind = EarlyCapture::Claim::Kind;

// A modifier event carries the code of the key that changed and the flags of the modifiers now
// held. A press needs both to match, since the same code with the flag cleared means that the key
// went up.
constexpr std::int64_t rightCommand = 54;
constexpr std::int64_t rightOption = 61;
constexpr std::uint64_t commandFlag = 0x100000;
constexpr std::uint64_t shiftFlag = 0x20000;
constexpr std::uint64_t optionFlag = 0x80000;

class EarlyCaptureTest : public testing::CaptureTest {
protected:
    EarlyCaptureTest() {
        auto effects = CaptureEffects::none();
        effects.focusedFieldIsSecure = [this] {
            ++asked;
            return secure.load();
        };
        effects.dictationPaused = [this] { return paused.load(); };
        // The factory runs on the capture's queue, not on the test's thread, hence the lock around
        // the device list. It reads the plain fields for a missing device, the record answer and
        // the gate when it makes a device, so a test sets them before the press.
        capture = std::make_shared<EarlyCapture>(
            [this](const std::filesystem::path& url)
                -> std::expected<EarlyCapture::Device, platform::AudioError> {
                if (noDevice) {
                    return std::unexpected(
                        platform::AudioError{"Marlet.Microphone", 4, "No available microphone"});
                }
                auto device = std::make_shared<FakeRecorderDevice>(url);
                device->records = records;
                device->recordGate = gate;
                std::lock_guard lock(devicesMutex);
                devices.push_back(device);
                return EarlyCapture::Device{device, std::nullopt};
            },
            [this] { return authorized.load(); }, effects, EarlyCapture::defaultUnclaimedLimit,
            EarlyCapture::defaultClaimTimeout, "com.marlet.test.capture-start");
        // The first slot is the dictation key, the second the command key. Neither refuses extra
        // modifiers here.
        capture->setKeys({EarlyCapture::Key::forDictation(rightCommand, commandFlag, true, false),
                          EarlyCapture::Key{rightOption, optionFlag, 0}});
    }

    // A modifier event as the tap thread hands it over.
    bool press(std::int64_t code = rightCommand, std::uint64_t flags = commandFlag, bool own = false) {
        // The time passed here is also what identifies the press later, when an unclaimed capture
        // is released by its date.
        return capture->handleKey(EventType::flagsChanged, code, flags, own, platform::Clock::active().now());
    }
    // Gives null until the factory has made that device, so an index is valid only after the press
    // has been worked off.
    std::shared_ptr<FakeRecorderDevice> device(std::size_t i) {
        std::lock_guard lock(devicesMutex);
        return i < devices.size() ? devices[i] : nullptr;
    }

    std::shared_ptr<EarlyCapture> capture;
    std::atomic<bool> authorized = true;
    std::atomic<bool> secure = false;
    std::atomic<bool> paused = false;
    // Counts the questions about the secure field, which shows how far the chain of checks went.
    std::atomic<int> asked = 0;
    bool noDevice = false;
    bool records = true;
    // Null lets recording start at once; with a semaphore set, each device waits in its record
    // call for one signal.
    std::shared_ptr<platform::Semaphore> gate;
    std::mutex devicesMutex;
    std::vector<std::shared_ptr<FakeRecorderDevice>> devices;
};

TEST(EarlyCaptureKey, OnlyAModifierOnlyBindingHasAKeyAndToggleRefusesTheOtherModifiers) {
    // A binding that is not made of a modifier alone gives no key, so no early capture can start
    // for it.
    EXPECT_FALSE(EarlyCapture::Key::forDictation(2, commandFlag, false, false));
    EXPECT_EQ(EarlyCapture::Key::forDictation(rightCommand, commandFlag, true, false),
              (EarlyCapture::Key{rightCommand, commandFlag, 0}));
    // Toggle mode refuses other modifiers: the mask holds shift (0x20000), option (0x80000) and
    // two more flags, but not the key's own 0x100000, which would make it refuse itself.
    EXPECT_EQ(EarlyCapture::Key::forDictation(rightCommand, commandFlag, true, true),
              (EarlyCapture::Key{rightCommand, commandFlag, 0x20000 | 0x40000 | 0x80000 | 0x800000}));
}

TEST_F(EarlyCaptureTest, APressStartsOnlyForItsKeyGoingDownWhenNothingElseRuns) {
    // The code and the flag both match here; the event type alone causes the refusal.
    EXPECT_FALSE(capture->handleKey(EventType::keyDown, rightCommand, commandFlag, false,
                                    platform::Clock::active().now()));
    EXPECT_FALSE(press(rightCommand, commandFlag, true)) << "an event of our own";
    EXPECT_FALSE(press(rightCommand, 0)) << "the key going up";
    EXPECT_FALSE(press(55, commandFlag)) << "another key";
    capture->setKeys({EarlyCapture::Key::forDictation(rightCommand, commandFlag, true, true), std::nullopt});
    EXPECT_FALSE(press(rightCommand, commandFlag | shiftFlag)) << "a refused modifier in toggle mode";
    // Both slots get the same code but different flags. The event carries only shift, which fits
    // the second slot, yet the first slot with that code is asked and sees its own flag missing.
    capture->setKeys(
        {EarlyCapture::Key{rightCommand, commandFlag, 0}, EarlyCapture::Key{rightCommand, shiftFlag, 0}});
    EXPECT_FALSE(press(rightCommand, shiftFlag)) << "the dictation key decides for a shared code";

    capture->setRecording(true);
    EXPECT_FALSE(press());
    capture->setRecording(false);
    // The tail blocks presses for five seconds from the uptime given here: 4.99 s is refused and
    // 5.0 s is accepted, so the end of the window is exclusive.
    capture->setTail(true, platform::Clock::active().uptime());
    clock.advance(4.99);
    EXPECT_FALSE(press()) << "inside the tail window";
    clock.advance(0.01);
    EXPECT_TRUE(press()) << "exactly 5.0 s after the tail's start";
    EXPECT_FALSE(press()) << "a press is pending";
}

TEST_F(EarlyCaptureTest, ChecksAreAskedInOrderAndRefuseSilently) {
    authorized = false;
    EXPECT_FALSE(press());
    // Permission is checked before the focused field, so a count of 0 proves that the chain
    // stopped at the first refusal.
    EXPECT_EQ(asked, 0) << "a later check is not asked";
    authorized = true;
    secure = true;
    EXPECT_FALSE(press());
    secure = false;
    paused = true;
    EXPECT_FALSE(press());
    clock.runUntilIdle();
    // A refused press is ordinary typing and must not fill the log.
    EXPECT_TRUE(logLinesStarting("audio:").empty());
}

TEST_F(EarlyCaptureTest, AClaimTakesTheRunningCaptureOnce) {
    EXPECT_EQ(capture->claim().kind, Kind::none);
    ASSERT_TRUE(press(rightOption, optionFlag)) << "the command key";
    // No clock run comes before this, so the claim itself has to wait until the device has
    // started.
    auto claim = capture->claim();
    ASSERT_EQ(claim.kind, Kind::started);
    // The test clock stands still between the press and this line, so the milliseconds in the file
    // name can be predicted.
    const auto milliseconds =
        std::to_string(static_cast<long long>(platform::Clock::active().now().unix() * 1000));
    // Press and file name draw from one counter: the press takes the number ending in 777 and the
    // name the one ending in 778.
    EXPECT_EQ(claim.started->url, temporary() / ("marlet_rec_" + milliseconds + "_1099511627778.wav"))
        << "the press counts first, then the file name";
    EXPECT_EQ(modeOf(claim.started->url), 0600u);
    // No stop in the list: the claim hands over a device that keeps recording, with metering
    // already on.
    EXPECT_EQ(device(0)->calls(), (std::vector<std::string>{"prepare", "record"}));
    EXPECT_TRUE(device(0)->isMeteringEnabled());
    EXPECT_TRUE(claim.started->device->isRecording());
    // The capture has changed owner, so a second claim finds nothing.
    EXPECT_EQ(capture->claim().kind, Kind::none);
}

TEST_F(EarlyCaptureTest, AFailedStartAnswersAtOnceAndLeavesNoFile) {
    records = false;
    ASSERT_TRUE(press());
    // Failed differs from none: there was a press, but its device did not start.
    EXPECT_EQ(capture->claim().kind, Kind::failed);
    EXPECT_EQ(logLinesStarting("audio: early capture"),
              std::vector<std::string>{
                  "audio: early capture: record()=false; main rebuilds and retries as before"});
    // The device is stopped even though recording never began, and the file written while
    // preparing is removed as well.
    EXPECT_EQ(device(0)->calls(), (std::vector<std::string>{"prepare", "record", "stop"}));
    // The factory now returns an error, so no device is made at all. The press is accepted, which
    // shows that the earlier failure left nothing pending.
    noDevice = true;
    ASSERT_TRUE(press());
    EXPECT_EQ(capture->claim().kind, Kind::failed);
    EXPECT_EQ(logLinesStarting("audio: early capture").back(),
              "audio: early capture: no device at the press (No available microphone); main starts it");
    EXPECT_TRUE(captureFiles().empty());
}

TEST_F(EarlyCaptureTest, AClaimWaitsThreeSecondsAndTheLateCaptureIsClosed) {
    gate = std::make_shared<platform::Semaphore>();
    ASSERT_TRUE(press());
    platform::DispatchQueue main("com.marlet.test.main");
    std::atomic<int> outcome = -1;
    // The claim blocks its caller, so it runs on a second queue while the test moves the clock. An
    // outcome of -1 means that it has not answered yet.
    main.async([&] { outcome = static_cast<int>(capture->claim().kind); });
    clock.advance(2.99);
    EXPECT_EQ(outcome, -1);
    clock.advance(0.01);
    EXPECT_EQ(outcome, static_cast<int>(Kind::failed));
    // The device comes up only after the claim gave up. Nobody can own it any more, so it is
    // closed and its file deleted.
    gate->signal();
    clock.runUntilIdle();
    EXPECT_EQ(
        logLinesStarting("audio: early capture"),
        (std::vector<std::string>{"audio: early capture did not start within 3 s; main starts the device",
                                  "audio: early capture closed unused - the press was refused before the "
                                  "device came up"}));
    EXPECT_TRUE(captureFiles().empty());
}

TEST_F(EarlyCaptureTest, ACancelBeforeTheDeviceCameUpClosesItWhenItDoes) {
    gate = std::make_shared<platform::Semaphore>();
    ASSERT_TRUE(press());
    // Brings the device as far as its gate, so the cancel meets a start that is under way.
    clock.runUntilIdle();
    // A device still starting cannot be closed at this point: the cancel is only noted and logged,
    // and the closing follows once the record call returns.
    capture->cancel("the press did not start a recording");
    gate->signal();
    clock.runUntilIdle();
    EXPECT_EQ(
        logLinesStarting("audio: early capture"),
        (std::vector<std::string>{
            "audio: early capture cancelled before the device came up - the press did not start a recording",
            "audio: early capture closed unused - the press was refused before the device came up"}));
    EXPECT_EQ(device(0)->calls().back(), "stop");
    EXPECT_TRUE(captureFiles().empty());
    EXPECT_TRUE(press()) << "nothing pending any more";
    gate->signal(); // that press's device comes up too, before the platform waits for its queues
    clock.runUntilIdle();
}

TEST_F(EarlyCaptureTest, AnUnclaimedCaptureIsReleasedForItsOwnPressOrClosedAfterTenSeconds) {
    const auto date = platform::Clock::active().now();
    ASSERT_TRUE(capture->handleKey(EventType::flagsChanged, rightCommand, commandFlag, false, date));
    clock.runUntilIdle();
    // One millisecond off is already another press, so the capture and its file stay.
    capture->releaseUnclaimed(date + 0.001);
    EXPECT_EQ(captureFiles().size(), 1u) << "another press's date";
    capture->releaseUnclaimed(date);
    clock.runUntilIdle();
    EXPECT_EQ(logLinesStarting("audio: early capture").back(),
              "audio: early capture closed unused - main did not start a recording for this press");
    EXPECT_TRUE(captureFiles().empty());

    ASSERT_TRUE(press());
    clock.advance(9.99);
    EXPECT_EQ(captureFiles().size(), 1u);
    clock.advance(0.01);
    EXPECT_EQ(logLinesStarting("audio: early capture").back(),
              "audio: early capture closed unused - nobody claimed it within 10 s");
    EXPECT_TRUE(captureFiles().empty());
    clock.advance(10);
    // One line for each of the two presses. A time limit that runs out after its capture was
    // closed must not add a third or touch a later capture.
    EXPECT_EQ(logLinesStarting("audio: early capture").size(), 2u)
        << "the first press's expiry finds it gone";
}

} // namespace
} // namespace marlet
