/*
 * Covers the cue sounds of a layout switch, from choice to playback. A policy and the destination
 * source resolve to an event or to nothing, and playing an event puts the sound on a queue and
 * writes one log line. The stored setting, the environment and the compose stage can each stop it,
 * and then neither a sound nor a line is expected.
 */
#include "layout/LayoutSwitchSound.hpp"

#include "accessibility/ComposeStage.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using namespace LayoutSwitchSound;
using platform::InputSources;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LayoutSwitchSoundTest : public testing::LayoutTest {
protected:
    // Plays and waits until the sound queue is through.
    void playAndWait(const Event& event) {
        play(event);
        // The empty job gets its turn after the sound queued above, so the checks that follow see
        // a finished state.
        soundQueue().sync([] {});
    }
};

TEST_F(LayoutSwitchSoundTest, PoliciesResolveToCuesByTheDestinationsLanguage) {
    auto destination = Policy::destination(Trigger::typingCorrection);
    struct Case {
        Policy policy;
        std::optional<std::string> source;
        std::optional<Event> event;
    };
    // The destination policy has two cues: US gives en, while Russian, Ukrainian and Greek all
    // give ru. An unsupported source such as Dvorak, or no source, gives no event. A fixed policy
    // does not look at the source, so rollback keeps its cue even with US.
    const Case cases[] = {
        {destination, std::string(InputSources::usID), Event{Cue::en, Trigger::typingCorrection}},
        {destination, std::string(InputSources::russianPCID), Event{Cue::ru, Trigger::typingCorrection}},
        {destination, std::string(InputSources::ukrainianID), Event{Cue::ru, Trigger::typingCorrection}},
        {destination, std::string(InputSources::greekID), Event{Cue::ru, Trigger::typingCorrection}},
        {destination, std::string("com.apple.keylayout.Dvorak"), std::nullopt},
        {destination, std::nullopt, std::nullopt},
        {Policy::fixed(Cue::rollback, Trigger::rollback), std::string(InputSources::usID),
         Event{Cue::rollback, Trigger::rollback}},
        {Policy::silent(), std::string(InputSources::usID), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolve(c.policy, c.source), c.event) << c.source.value_or("none");
    }
    // A retry keeps silence silent, but a fixed cue is not repeated: it becomes the destination's
    // cue with the retry trigger.
    EXPECT_EQ(retryPolicy(Policy::silent()), Policy::silent());
    EXPECT_EQ(retryPolicy(Policy::fixed(Cue::rollback, Trigger::rollback)),
              Policy::destination(Trigger::retry));
    EXPECT_EQ(retryPolicy(destination), Policy::destination(Trigger::retry));
    EXPECT_EQ(soundName(Cue::ru), "Pop");
    EXPECT_EQ(soundName(Cue::en), "Tink");
    EXPECT_EQ(soundName(Cue::rollback), "Bottle");
    // The first argument must be true and the other two false. Each refusal below changes just one
    // of them, so each is shown to be enough by itself.
    EXPECT_TRUE(shouldPlay(true, false, false));
    EXPECT_FALSE(shouldPlay(false, false, false));
    EXPECT_FALSE(shouldPlay(true, true, false));
    EXPECT_FALSE(shouldPlay(true, false, true));
}

TEST_F(LayoutSwitchSoundTest, ASoundPlaysOnItsQueueWithOneLine) {
    EXPECT_TRUE(isEnabled());
    playAndWait({Cue::ru, Trigger::typingCorrection});
    // The same cue twice in a row gives two sounds; they are not merged. The trigger changes the
    // log line but not the sound.
    playAndWait({Cue::ru, Trigger::retry});
    EXPECT_THAT(logLinesStarting("layout/sound: "),
                ElementsAre("layout/sound: cue=ru trigger=typing-correction played=true",
                            "layout/sound: cue=ru trigger=retry played=true"));
    EXPECT_THAT(desktop.sounds().played(), ElementsAre("Pop", "Pop"));

    setEnabled(false);
    playAndWait({Cue::en, Trigger::manualConversion});
    EXPECT_EQ(platform::Defaults::standard().boolValue("layoutSwitchSound"), false);
    // The count is still the two lines from before, so a sound that is switched off is not logged
    // as unplayed.
    EXPECT_EQ(logLinesStarting("layout/sound: ").size(), 2u);
    // The setting goes back on first, so only the compose stage can be what stops the next sound.
    setEnabled(true);
    ComposeStage::setActive(true); // one-way for the process: the last step of this test
    playAndWait({Cue::en, Trigger::manualConversion});
    EXPECT_THAT(desktop.sounds().played(), ElementsAre("Pop", "Pop"));
}

TEST_F(LayoutSwitchSoundTest, TheEnvironmentSilencesEverySound) {
    // The stored setting is left alone here, so the silence comes from the variable.
    setEnvironment("MARLET_LAYOUT_SOUND", "0");
    EXPECT_TRUE(isMutedByEnvironment());
    playAndWait({Cue::en, Trigger::manualConversion});
    EXPECT_THAT(desktop.sounds().played(), IsEmpty());
    EXPECT_TRUE(logLinesStarting("layout/sound: ").empty());
}

} // namespace
} // namespace marlet
