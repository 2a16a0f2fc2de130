/*
 * Checks how three flags pick one of four states, and how a state becomes a sentence only when two
 * further flags both hold. The first test feeds a table of flag triples to the pure choice; the
 * second runs each state through the text, then reads the live state of the test bundle.
 */
#include "meetings/voices/VoiceSplitterNotice.hpp"

#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using VoiceSplitterNotice::State;

TEST(VoiceSplitterNoticeState, ReadyWinsThenTheDownloadThenWhetherItCanCome) {
    struct Case {
        bool ready, downloading, canDownload;
        State state;
    };
    // Rows with two flags set pin the order: {true, true, false} is ready although a download
    // runs, and {false, true, true} is downloading although it can also be fetched.
    const Case cases[] = {
        {true, true, false, State::ready},        {true, false, false, State::ready},
        {false, true, false, State::downloading}, {false, true, true, State::downloading},
        {false, false, true, State::absent},      {false, false, false, State::unavailable},
    };
    for (const auto& c : cases) {
        // The flags print as digits, so a failure at {false, true, true} ends in 011.
        EXPECT_EQ(VoiceSplitterNotice::stateFor(c.ready, c.downloading, c.canDownload), c.state)
            << c.ready << c.downloading << c.canDownload;
    }
}

class VoiceSplitterNoticeTest : public testing::AppTest {};

TEST_F(VoiceSplitterNoticeTest, OneSentencePerStateOnlyWhenBothConditionsHold) {
    const std::pair<State, std::string> texts[] = {
        {State::ready, "Теперь я различаю голоса собеседников. Переделайте расшифровку, и я разделю их."},
        {State::downloading, "Я ещё загружаю разбор по голосам, поэтому собеседники пока под одной меткой."},
        {State::absent, "Я пока не различаю голоса собеседников. Загружу разбор по голосам, когда вы начнёте "
                        "следующую запись."},
        {State::unavailable, "Здесь я не различаю голоса собеседников, поэтому они под одной меткой."},
    };
    for (const auto& [state, text] : texts) {
        EXPECT_EQ(VoiceSplitterNotice::text(true, true, state), text);
        EXPECT_EQ(VoiceSplitterNotice::text(false, true, state), std::nullopt);
        EXPECT_EQ(VoiceSplitterNotice::text(true, false, state), std::nullopt);
    }
    EXPECT_EQ(VoiceSplitterNotice::state(), State::unavailable) << "this bundle has no tool";
}

} // namespace
} // namespace marlet
