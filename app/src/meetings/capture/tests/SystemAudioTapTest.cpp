#include "meetings/capture/SystemAudioTap.hpp"

#include "platform/audio/Audio.hpp"
#include "tests/support/PlatformTest.hpp"

#include <atomic>
#include <vector>

namespace marlet {
namespace {

using platform::ProcessTaps;

class SystemAudioTapTest : public testing::PlatformTest {
protected:
    platform::Audio& audio = platform.shared<platform::Audio>();
    ProcessTaps& taps = audio.processTaps();
};

TEST_F(SystemAudioTapTest, AStartedTapDescribesItselfDeliversTheMixAndStopReleasesAllOnce) {
    std::atomic<std::int64_t> floats = 0;
    SystemAudioTap tap;
    ASSERT_TRUE(tap.start([&](const float*, std::uint32_t count, double) { floats += count; }));
    ASSERT_TRUE(tap.format());
    EXPECT_EQ(tap.format()->sampleRate, 48000);
    EXPECT_EQ(tap.format()->channelCount, 2u);
    const auto described = taps.lastTap();
    EXPECT_EQ(described->name, "Marlet meeting capture");
    EXPECT_TRUE(described->excludedProcesses.empty());
    EXPECT_TRUE(described->isPrivate && described->stereoMixdown && !described->muted);
    const auto aggregate = taps.lastAggregate();
    EXPECT_EQ(aggregate->name, "Marlet Meeting Capture");
    EXPECT_EQ(aggregate->subdevices,
              std::vector<std::string>{platform::AudioDeviceDescription::builtInSpeakersUID});
    EXPECT_EQ(aggregate->main, platform::AudioDeviceDescription::builtInSpeakersUID);
    EXPECT_EQ(aggregate->taps, std::vector<std::string>{described->uuid});
    EXPECT_TRUE(aggregate->isPrivate && aggregate->tapAutoStart && !aggregate->stacked);
    clock.advance(1.0);
    EXPECT_NEAR(static_cast<double>(floats) / 2, 48000, 1024);
    tap.stop();
    EXPECT_EQ(taps.liveObjects(), 0u);
    const auto after = floats.load();
    tap.stop();
    clock.advance(1.0);
    EXPECT_EQ(floats, after);
}

TEST_F(SystemAudioTapTest, EachRefusedStepFailsWithItsMessageAndStatusAndLeavesNothing) {
    struct Case {
        ProcessTaps::Script script;
        std::string description;
        std::int32_t code;
    };
    const std::vector<Case> cases = {
        {{.createTap = -4}, "cannot create process tap (OSStatus -4)", -4},
        {{.readFormat = 7}, "cannot read the tap format (OSStatus 7)", 7},
        {{.noFormat = true}, "cannot read the tap format (OSStatus 0)", 0},
        {{.createAggregate = 1852797029},
         "cannot create the aggregate device (OSStatus 1852797029)",
         1852797029},
        {{.createIOProc = -50}, "cannot create IOProc (OSStatus -50)", -50},
        {{.startDevice = 560227702}, "cannot start the aggregate device (OSStatus 560227702)", 560227702},
    };
    for (const auto& c : cases) {
        taps.script(c.script);
        SystemAudioTap tap;
        const auto started = tap.start([](const float*, std::uint32_t, double) {});
        ASSERT_FALSE(started) << c.description;
        EXPECT_EQ(started.error().domain, "SystemAudioTap");
        EXPECT_EQ(started.error().description, c.description);
        EXPECT_EQ(started.error().code, c.code);
        EXPECT_FALSE(tap.format());
        EXPECT_EQ(taps.liveObjects(), 0u) << c.description;
    }
}

TEST_F(SystemAudioTapTest, WithoutAnOutputDeviceTheAggregateHoldsOnlyTheTap) {
    audio.objects().removeDevice(platform::AudioDeviceDescription::builtInSpeakersUID);
    SystemAudioTap tap;
    ASSERT_TRUE(tap.start([](const float*, std::uint32_t, double) {}));
    EXPECT_TRUE(taps.lastAggregate()->subdevices.empty());
    EXPECT_FALSE(taps.lastAggregate()->main);
    tap.stop();
}

TEST_F(SystemAudioTapTest, TheCallbackPassesOnlyAFirstBufferOfWholeFloatsWithAHostTime) {
    clock.advance(5.0);
    const float samples[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    struct Case {
        std::uint32_t buffers;
        ProcessTaps::InputBuffer first;
        platform::AudioTime when;
        std::optional<std::pair<std::uint32_t, double>> handed;
    };
    const std::vector<Case> cases = {
        {1, {samples, 16}, {2.5, true}, std::pair{4u, 2.5}},
        {1, {samples, 16}, {2.5, false}, std::pair{4u, clock.uptime()}},
        {1, {samples, 7}, {2.5, true}, std::pair{1u, 2.5}},
        {1, {samples, 3}, {2.5, true}, std::nullopt},
        {1, {nullptr, 16}, {2.5, true}, std::nullopt},
        {0, {samples, 16}, {2.5, true}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::optional<std::pair<std::uint32_t, double>> handed;
        SystemAudioTap::deliver(
            [&](const float*, std::uint32_t count, double host) {
                handed = {count, host};
            },
            c.buffers, c.first, c.when);
        EXPECT_EQ(handed, c.handed) << c.first.byteSize;
    }
}

TEST_F(SystemAudioTapTest, ThePreflightMapsItsAnswerAndExplainsASilentChannel) {
    using SystemAudioAccess::Status;
    const std::vector<std::pair<std::optional<int>, Status>> answers = {
        {0, Status::granted}, {1, Status::denied},   {2, Status::undecided},
        {7, Status::unknown}, {-1, Status::unknown}, {std::nullopt, Status::unknown}};
    for (const auto& [answer, status] : answers) {
        audio.setSystemAudioPreflight(answer);
        EXPECT_EQ(SystemAudioAccess::preflight(), status) << answer.value_or(-99);
    }
    EXPECT_EQ(SystemAudioAccess::rawValue(Status::undecided), "undecided");
    EXPECT_EQ(
        SystemAudioAccess::explanation(Status::denied, true),
        "System Audio Recording is refused - System Settings → Privacy & Security → Screen & System Audio "
        "Recording → System Audio Recording Only → enable Marlet");
    EXPECT_EQ(SystemAudioAccess::explanation(Status::granted, false),
              "System Audio Recording is granted - nothing played on this Mac, or the other side was silent");
    EXPECT_NE(SystemAudioAccess::explanation(Status::unknown, true),
              SystemAudioAccess::explanation(Status::unknown, false));
    EXPECT_TRUE(SystemAudioAccess::explanation(Status::unknown, true)
                    .starts_with("System Audio Recording unreadable; Screen Recording is granted"));
}

} // namespace
} // namespace marlet
