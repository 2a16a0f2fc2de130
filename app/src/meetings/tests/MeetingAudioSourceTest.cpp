/*
 * Checks which application a meeting is attributed to, judging by the processes that play audio.
 * The helpers register each pretend application twice, with the workspace and with the audio
 * process list, under one process number, and a bare helper process only with the latter. The
 * tests then ask for the call's name and process, for the list of playing applications, and for
 * the owner of a process that is not an application itself.
 */
#include "meetings/MeetingAudioSource.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/audio/ProcessTaps.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using SourceApp = MeetingAudioSource::AudioApp;

class MeetingAudioSourceTest : public testing::AppTest {
protected:
    // The shared audio object's own list, so processes added here are the ones the code under test
    // finds.
    platform::ProcessTaps& taps = platform.shared<platform::Audio>().processTaps();

    // An application whose process plays audio when `playing`.
    int app(const std::string& bundleID, const std::string& name, bool playing,
            platform::ActivationPolicy policy = platform::ActivationPolicy::regular) {
        platform::StandInApp::Profile profile;
        profile.bundleIdentifier = bundleID;
        profile.localizedName = name;
        profile.activationPolicy = policy;
        // The launch assigns the process number, so it comes first; the same number then ties the
        // audio process to its application.
        const int pid = desktop.workspace().launch(std::move(profile))->pid();
        taps.addProcess({.pid = pid, .parent = 1, .bundleID = bundleID, .runningOutput = playing});
        return pid;
    }
    // A process with no application of its own, playing audio, under `parent`.
    int helper(int pid, int parent) {
        // With no launch and an empty bundle ID, the parent chain is the only trace of who owns
        // this process.
        taps.addProcess({.pid = pid, .parent = parent, .bundleID = "", .runningOutput = true});
        return pid;
    }
};

TEST_F(MeetingAudioSourceTest, TheCallApplicationWinsOverOtherSoundWhateverTheOrder) {
    EXPECT_EQ(MeetingAudioSource::callAppName(), std::nullopt) << "nothing plays";
    EXPECT_EQ(MeetingAudioSource::findCallProcess(), std::nullopt);
    const int music = app("com.apple.Music", "Music", true);
    EXPECT_EQ(MeetingAudioSource::callAppName(), "Music") << "without a call the first player names it";
    const int zoom = app("us.zoom.xos", "zoom.us", true);
    // Running but silent, so it must be missing from the list below.
    app("com.apple.Notes", "Notes", false);
    // Makes sure that Music comes first by number, so zoom.us cannot win merely by its place in
    // the order.
    ASSERT_LT(music, zoom);
    EXPECT_EQ(MeetingAudioSource::callAppName(), "zoom.us");
    EXPECT_EQ(MeetingAudioSource::findCallProcess(), zoom);
    EXPECT_THAT(MeetingAudioSource::processList(), ElementsAre(SourceApp{"Music", "com.apple.Music", music},
                                                               SourceApp{"zoom.us", "us.zoom.xos", zoom}));
}

TEST_F(MeetingAudioSourceTest, HelpersPlayForTheApplicationThatOwnsThem) {
    const int safari = app("com.apple.Safari", "Safari", false);
    // Its parent is process 1 and not Safari, so walking up the parents cannot find the owner; it
    // has to be recognised in another way.
    const int webContent = app("com.apple.WebKit.WebContent", "Safari Web Content", true,
                               platform::ActivationPolicy::prohibited);
    EXPECT_EQ(MeetingAudioSource::owningApp(webContent), (SourceApp{"Safari", "com.apple.Safari", safari}));

    const int teams = app("com.microsoft.teams2", "Microsoft Teams", false);
    // The inner call runs first: 70000 sits under Teams and 70001 under 70000, two steps from the
    // application. Both play audio.
    const int renderer = helper(70001, helper(70000, teams));
    EXPECT_EQ(MeetingAudioSource::owningApp(renderer),
              (SourceApp{"Microsoft Teams", "com.microsoft.teams2", teams}));
    // Safari and Teams are silent themselves and are listed for their helpers. The two Teams
    // helpers yield one entry.
    EXPECT_THAT(MeetingAudioSource::processList(),
                ElementsAre(SourceApp{"Safari", "com.apple.Safari", safari},
                            SourceApp{"Microsoft Teams", "com.microsoft.teams2", teams}))
        << "each application once";

    // 70100 is one step below Teams and each round adds another, so the loop ends at 70104, five
    // steps down. 70103 is four steps down, the furthest that still finds its owner.
    int deep = helper(70100, teams);
    for (int level = 1; level <= 4; ++level) {
        deep = helper(70100 + level, deep);
    }
    EXPECT_EQ(MeetingAudioSource::owningApp(deep), std::nullopt) << "five steps up is too far";
    EXPECT_EQ(MeetingAudioSource::owningApp(70103),
              (SourceApp{"Microsoft Teams", "com.microsoft.teams2", teams}))
        << "four steps up is found";
    EXPECT_EQ(MeetingAudioSource::parentProcess(70101), 70100);
    // No process has this number, so there is no parent to report.
    EXPECT_EQ(MeetingAudioSource::parentProcess(99999), std::nullopt);
}

} // namespace
} // namespace marlet
