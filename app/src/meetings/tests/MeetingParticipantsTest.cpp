#include "meetings/MeetingParticipants.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/audio/ProcessTaps.hpp"
#include "screenreply/WindowOCR.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

TEST(MeetingParticipantsTest, APartIsANameOnlyWhenItLooksLikeOne) {
    struct Case {
        std::string part;
        std::optional<std::string> name;
    };
    const std::vector<Case> cases = {
        {"Anna Petrova (Host)", "Anna Petrova"},
        {"  Иван Сидоров,  ", "Иван Сидоров"},
        {"Ivan (me)", std::nullopt},
        {"Мария (Вы)", std::nullopt},
        {"Mute", std::nullopt},
        {"Stop Video", std::nullopt},
        {"Participants (3)", std::nullopt},
        {"10:45 Anna", std::nullopt},
        {"Анна ١٢", std::nullopt},
        {"Anna Maria Von Trapp", std::nullopt},
        {"Anna petrova", std::nullopt},
        {"A", std::nullopt},
        {"Ab", "Ab"},
        {std::string(41, 'A'), std::nullopt},
        {std::string(40, 'A'), std::string(40, 'A')},
        {"Anna@Corp", std::nullopt},
        {"Https://Meet", std::nullopt},
        {"Zoom Anna", "Zoom Anna"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingParticipants::cleanName(c.part), c.name) << c.part;
    }
}

TEST(MeetingParticipantsTest, TheNamesOfAWindowComeInOrderOnceEach) {
    EXPECT_THAT(MeetingParticipants::lineParts(" Anna Petrova • Ivan Sidorov |\tOlga · Maria\t"),
                ElementsAre("Anna Petrova", "Ivan Sidorov", "Olga", "Maria"));
    EXPECT_THAT(
        MeetingParticipants::names("Participants (3)\n\nAnna Petrova • Ivan Sidorov | Olga\nMute   Stop "
                                   "Video\nivan sidorov\nIVAN SIDOROV\nIvan (me)\n"),
        ElementsAre("Anna Petrova", "Ivan Sidorov", "Olga"));
}

class MeetingParticipantsCollectTest : public testing::AppTest {};

TEST_F(MeetingParticipantsCollectTest, EachFailureEndsTheCollectionWithOneLine) {
    const MeetingStore::Folder folder{MeetingStore::rootPath() / "2026-01-01_10-00"};
    MeetingParticipants::collect(folder);
    const int zoom = launch("us.zoom.xos", "zoom.us")->pid();
    platform.shared<platform::Audio>().processTaps().addProcess(
        {.pid = zoom, .parent = 1, .bundleID = "us.zoom.xos", .runningOutput = true});
    MeetingParticipants::collect(folder);
    clock.runUntilIdle();
    EXPECT_THAT(logLinesStarting("meeting/names:"),
                ElementsAre("meeting/names: call app not recognized - no snapshot",
                            "meeting/names: window snapshot failed - " +
                                WindowOCR::Failure{WindowOCR::FailureKind::noPermission, ""}.errorDescription()));
}

} // namespace
} // namespace marlet
