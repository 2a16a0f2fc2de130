#include "meetings/capture/MeetingPolish.hpp"

#include "dictation/EngineIdle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Thread.hpp"
#include "polish/PolishSetting.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/AppTest.hpp"

#include <atomic>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MeetingPolishTest : public testing::AppTest {
protected:
    // `prepare` off the main thread, the clock turning, as transcription runs it.
    bool prepareOffMain() {
        std::atomic<bool> done = false;
        bool taken = false;
        platform::Thread thread("com.marlet.test.prepare", [&] {
            taken = MeetingPolish::prepare();
            done = true;
        });
        EXPECT_TRUE(testing::advanceClockUntil(clock, [&] { return done.load(); },
                                               {MeetingPolish::correctorPollSeconds, 600}));
        thread.join();
        return taken;
    }
};

TEST_F(MeetingPolishTest, WithTheDictationPolishOffTheCorrectorIsStartedForTheTranscriptAndStoppedAfter) {
    ASSERT_FALSE(PolishSetting::isEnabled());
    const double before = clock.uptime();
    EXPECT_TRUE(prepareOffMain());
    EXPECT_GE(clock.uptime() - before, MeetingPolish::correctorWaitSeconds);
    MeetingPolish::release(true);
    EXPECT_THAT(
        logLinesStarting("meeting/polish:"),
        ElementsAre("meeting/polish: dictation polish off - starting the corrector for the transcript",
                    "meeting/polish: corrector did not come up in 15 s - transcript goes without model "
                    "punctuation",
                    "meeting/polish: corrector stopped - it was taken only for the transcript"));
}

TEST_F(MeetingPolishTest, WithTheDictationPolishOnOrTheMeetingPolishOffNothingIsTaken) {
    PolishSetting::setEnabled(true);
    EXPECT_FALSE(prepareOffMain());
    MeetingPolish::release(false);
    MeetingPolish::release(true);
    PolishSetting::setEnabled(false);
    ASSERT_TRUE(platform::Defaults::standard().set(MeetingPolish::enabledKey, false));
    EXPECT_FALSE(prepareOffMain());
    EXPECT_THAT(logLinesStarting("meeting/polish:"), IsEmpty());
}

// A turn long enough for the corrector counts as work that keeps the engines from their idle release.
TEST_F(MeetingPolishTest, ATurnTheCorrectorCannotTakeStaysAsRecognised) {
    const struct {
        std::string text;
        bool asked;
    } cases[] = {
        {"коротко и ясно, всё", false},
        {"двадцать знаков ровно", true},
        {"вполне длинная фраза без сервера", true},
    };
    for (const auto& [text, asked] : cases) {
        (void)EngineIdle::secondsSinceOtherWork();
        clock.advance(100);
        EXPECT_EQ(MeetingPolish::correct(text), std::make_pair(text, 0)) << text;
        EXPECT_DOUBLE_EQ(EngineIdle::secondsSinceOtherWork(), asked ? 0 : 100) << text;
    }
    EXPECT_FALSE(MeetingPolish::correctorReady());
}

} // namespace
} // namespace marlet
