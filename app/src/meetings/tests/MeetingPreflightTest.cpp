/*
 * Checks the readiness report made before a meeting is recorded: permissions, input device, disk
 * space, leftover recordings, the Whisper server and the route for cloud notes. checks() gathers
 * the results and report() orders and sums them up; starting a recorder runs the same checks and
 * logs the failing ones. The fixture replaces the disk and Whisper probes, so tests set the free
 * space through a member and count the probes.
 */
#include "meetings/MeetingPreflight.hpp"

#include "ai/AIRoute.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "meetings/capture/MeetingDiskReserve.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AppTest.hpp"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using PreflightCheck = MeetingPreflight::Check;
using ::testing::Contains;
using ::testing::HasSubstr;

// Two to the power of 30 bytes, the gigabyte in which the disk check measures.
constexpr std::int64_t preflightGiB = std::int64_t{1} << 30;

class MeetingPreflightTest : public testing::AppTest {
protected:
    // The hook reads this at each check, so a test can change it between checks; nullopt stands
    // for a size that could not be read.
    std::optional<std::int64_t> free = 40 * preflightGiB;
    // Atomic because the probe may run off the main thread while the test reads these from it.
    std::atomic<int> probes = 0;
    std::atomic<bool> probedOnMain = false;

    MeetingPreflightTest() {
        MeetingDiskReserve::hooks().freeBytes = [this] { return free; };
        MeetingPreflight::whisperAnswers() = [this] {
            ++probes;
            // Once true it stays true, so a single probe on the main thread is enough to fail the
            // test.
            probedOnMain = probedOnMain || platform::Thread::isMainThread();
            // The server is silent in every test here, so the recognition check fails throughout.
            return false;
        };
    }
    // Runs the full set of checks, the Whisper probe included, and picks the first whose name
    // starts with the given text.
    std::optional<PreflightCheck> check(const std::string& name) {
        const auto all = MeetingPreflight::checks();
        const auto found = std::find_if(all.begin(), all.end(),
                                        [&](const PreflightCheck& c) { return c.name.starts_with(name); });
        return found == all.end() ? std::nullopt : std::optional(*found);
    }
};

TEST_F(MeetingPreflightTest, TheReportPutsFailingChecksFirstAndSumsThemUp) {
    const PreflightCheck screen{"Screen Recording permission", true, false, "granted"};
    // Passing and fatal at once: the fatal mark has an effect only when the check fails, so this
    // one gets a plain tick and does not add "(fatal present)" to the last line.
    const PreflightCheck microphone{"microphone permission", true, true, "granted"};
    const PreflightCheck disk{"disk space", true, false, "40 GB free"};
    struct Case {
        std::string name;
        std::vector<PreflightCheck> checks;
        std::string report;
    };
    // Failing checks move up but keep their order among themselves, as do the passing ones. A
    // cross marks a fatal failure and a warning sign one that is not; the last line counts the
    // failures, 2 of 3 in the second case.
    const std::vector<Case> cases = {
        {"all in place",
         {screen, microphone, disk},
         "=== meeting recording readiness ===\n✓ Screen Recording permission: granted\n✓ microphone "
         "permission: "
         "granted\n✓ disk space: 40 GB free\n\nall in place"},
        {"fatal failures first, in their order",
         {screen, {"microphone permission", false, true, "NO"}, {"disk space", false, true, "0 GB free"}},
         "=== meeting recording readiness ===\n✗ microphone permission: NO\n✗ disk space: 0 GB free\n✓ "
         "Screen "
         "Recording permission: granted\n\nnot in order: 2 of 3 (fatal present)"},
        {"a failure that is not fatal",
         {microphone, disk, {"Screen Recording permission", false, false, "NO by this check"}},
         "=== meeting recording readiness ===\n⚠ Screen Recording permission: NO by this check\n✓ microphone "
         "permission: granted\n✓ disk space: 40 GB free\n\nnot in order: 1 of 3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingPreflight::report(c.checks), c.report) << c.name;
    }
}

TEST_F(MeetingPreflightTest, TheDiskCheckHoldsAtOneGigabyteAndRoundsItsDetail) {
    struct Case {
        std::optional<std::int64_t> free;
        bool ok;
        std::string detail;
    };
    // The limit is compared in bytes and includes one gigabyte itself, while the text is rounded.
    // So 0.99 GB fails although it reads "1 GB free", and 2.6 GB reads as 3. An unreadable size
    // counts as zero.
    const std::vector<Case> cases = {
        {preflightGiB, true, "1 GB free (half an hour of recording ≈ 0.11 GB)"},
        {preflightGiB * 99 / 100, false, "1 GB free (half an hour of recording ≈ 0.11 GB)"},
        {preflightGiB * 26 / 10, true, "3 GB free (half an hour of recording ≈ 0.11 GB)"},
        {std::nullopt, false, "0 GB free (half an hour of recording ≈ 0.11 GB)"},
    };
    for (const auto& c : cases) {
        free = c.free;
        const auto disk = check("disk space");
        ASSERT_TRUE(disk);
        EXPECT_EQ(disk->ok, c.ok) << c.detail;
        // For this check a failure is fatal by definition, so the two flags are opposites.
        EXPECT_EQ(disk->fatal, !c.ok) << c.detail;
        EXPECT_EQ(disk->detail, c.detail);
    }
}

TEST_F(MeetingPreflightTest, TheChecksReadPermissionsRecordingsAndTheSilentServer) {
    desktop.permissions().setMicrophoneStatus(platform::Permissions::MicrophoneStatus::denied);
    desktop.permissions().setScreenCaptureGranted(false);
    for (const char* name : {"2026-01-01_10-00", "2026-01-02_10-00"}) {
        const auto folder = MeetingStore::rootPath() / name;
        std::filesystem::create_directories(folder);
        // Four bytes are not a playable recording; the check goes by the file being there with no
        // transcript beside it.
        std::ofstream(folder / "mic.wav") << "RIFF";
    }
    const auto all = MeetingPreflight::checks();
    EXPECT_THAT(
        all, Contains(PreflightCheck{"microphone permission", false, true, "NO - nothing to record with"}));
    EXPECT_THAT(all, Contains(PreflightCheck{"input device", true, true, "Built-in Microphone"}));
    EXPECT_THAT(all, Contains(PreflightCheck{"recordings without a transcript", false, false,
                                             "2 - the conversation is on disk, the text is not"}));
    EXPECT_THAT(
        all, Contains(PreflightCheck{"recognition (whisper)", false, false,
                                     "silent - the recording will be kept, the transcript will come later"}));
    EXPECT_THAT(all, Contains(PreflightCheck{
                         "Screen Recording permission", false, false,
                         "NO - no participants' names from a window snapshot; the other side's sound "
                         "is a separate permission, System Audio Recording, asked by macOS at the "
                         "first meeting"}));
    // Four of the five failures are matched above. The denied microphone is fatal, which is enough
    // to add the note at the end.
    EXPECT_THAT(MeetingPreflight::report(all), ::testing::EndsWith("not in order: 5 of 8 (fatal present)"));
}

TEST_F(MeetingPreflightTest, TheCloudNotesCheckSaysWhetherNotesMayLeaveAndWhetherTheRouteCanTakeThem) {
    struct Row {
        bool cloudSetting;
        AIRoute route;
        const char* backend;
        std::string detail;
    };
    // The last row has the same backend address as the second but uses the person's own key, and
    // notes cannot go that way, so the route matters as well as the address.
    for (const auto& row :
         {Row{false, AIRoute::ownBackend, "https://gateway.test", "off - nothing leaves the machine"},
          Row{true, AIRoute::ownBackend, "https://gateway.test", "allowed, key present"},
          Row{true, AIRoute::ownBackend, "", "allowed, BUT NO KEY"},
          Row{true, AIRoute::userKey, "https://gateway.test", "allowed, BUT NO KEY"}}) {
        MeetingNotes::setCloudSetting(row.cloudSetting);
        AIRouteStore::setCurrent(row.route);
        (void)platform::Defaults::standard().set(AIRouteStore::backendURLKey, std::string(row.backend));
        const auto found = check("cloud model notes");
        ASSERT_TRUE(found);
        EXPECT_EQ(found->detail, row.detail);
        EXPECT_TRUE(found->ok) << "the notes route never stops a recording";
        EXPECT_FALSE(found->fatal);
    }
}

TEST_F(MeetingPreflightTest, AStartLogsTheFailingChecksWithoutProbingOnTheMainThread) {
    // Marks the consent notice as already shown, so the start is not held up by it.
    MeetingConsent::markWarned();
    // Half a gigabyte fails the disk check, and fatally, yet start() still succeeds below: the
    // checks warn about a recording and do not block it.
    free = preflightGiB / 2;
    MeetingCapture recorder{MeetingCapture::Effects{}};
    ASSERT_TRUE(recorder.start());
    // The checks run after start() has returned, so the pending work must finish before the probes
    // and log lines are examined.
    clock.runUntilIdle();
    EXPECT_EQ(probes, 1);
    EXPECT_FALSE(probedOnMain) << "the Whisper probe may wait 3 s; the main thread never waits for it";
    // A fatal failure is logged with the warning sign and "MEETING" in capitals, the others in the
    // plain form matched next. 0.5 GB is shown as 0.
    EXPECT_THAT(logLines(),
                Contains("⚠ MEETING: disk space - 0 GB free (half an hour of recording ≈ 0.11 GB)"));
    EXPECT_THAT(logLines(),
                Contains("meeting: recognition (whisper) - silent - the recording will be kept, the "
                         "transcript will come later"));
    recorder.stop();
}

} // namespace
} // namespace marlet
