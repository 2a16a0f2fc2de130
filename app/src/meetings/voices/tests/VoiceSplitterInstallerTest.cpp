/*
 * Drives VoiceSplitterInstaller from the start of a download to installed models, a retry, a wait
 * or a refusal. The fixture replaces free space, recording state, timer, download and completion
 * by functions that read or fill its own fields, so a test sets a field, calls install() and looks
 * at counts, delays, log lines and the ledger. Time comes from a clock moved by hand, and a
 * delayed action is kept until a test calls it. The loopback tests keep this setup but use the
 * real download against a local server.
 */
#include "meetings/voices/VoiceSplitterInstaller.hpp"

#include "meetings/MeetingDiarize.hpp"
#include "meetings/voices/VoiceSplitterLedger.hpp"
#include "meetings/voices/tests/VoiceSplitterModels.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using Fetch = VoiceSplitterInstaller::FetchResult;
using FetchKind = Fetch::Kind;
using platform::Http;

TEST(VoiceSplitterInstallerClassify, TheDownloadsEndSaysWhetherToWaitRetryOrRefuse) {
    struct Case {
        std::int64_t status;
        std::optional<Http::Error> error;
        // True means that the size check failed, and checksum likewise for the digest. After a
        // 200, size true gives the wrong-size refusal even with checksum set, checksum alone the
        // wrong-archive refusal, and neither a storage problem that is retried. Other statuses go
        // first: the 404 row has both set and still waits, and the 500 row retries.
        bool size;
        bool checksum;
        Fetch result;
    };
    const std::vector<Case> cases = {
        {404, {}, true, true, {FetchKind::wait, "the archive is not published yet (HTTP 404)", false}},
        {403, {}, false, false, {FetchKind::wait, "the archive is not published yet (HTTP 403)", false}},
        {200, {}, true, true, {FetchKind::refused, "the server's file is not the pinned size"}},
        {200, {}, false, true, {FetchKind::refused, "the downloaded file is not the pinned archive"}},
        {200, {}, false, false, {FetchKind::retry, "the archive arrived but could not be stored"}},
        {500, {}, true, false, {FetchKind::retry, "the server answered HTTP 500"}},
        {0, {}, false, false, {FetchKind::retry, "the download failed"}},
        {0,
         Http::Error{Http::Error::Code::timedOut, "x"},
         false,
         false,
         {FetchKind::retry, "the network did not deliver it (URLError -1001)"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VoiceSplitterInstaller::classify(c.status, c.error, c.size, c.checksum), c.result)
            << c.status;
    }
}

class VoiceSplitterInstallerTest : public testing::AppTest {
protected:
    VoiceSplitterInstallerTest() {
        files = testing::writeVoiceSplitterModels(home() / "scratch");
        artifact = testing::packVoiceSplitterArchive(
            home() / "published.tar.gz", testing::voiceSplitterArchiveEntries(home() / "scratch", files));
        // The pin is not held by the fixture object, so the destructor has to put empty values
        // back.
        VoiceSplitter::useArtifactForTesting(artifact, files, "http://127.0.0.1:9/load/");
    }
    ~VoiceSplitterInstallerTest() override { VoiceSplitter::useArtifactForTesting({}, {}, {}); }

    // Every attempt answers the next of `answers` (the last one again when they run out).
    void install(std::optional<bool> force = true, bool supported = true) {
        VoiceSplitterInstaller::Dependencies dependencies;
        // These functions read the fields when they are called, so a test can change free or
        // recording between install() and a later attempt.
        dependencies.freeSpace = [this](const fs::path&) { return free; };
        dependencies.recording = [this] { return recording; };
        // One action is kept at a time and the delay is only noted. The test decides when, or
        // whether, the retry runs.
        dependencies.scheduler = [this](double delay, std::function<void()> action) {
            delays.push_back(delay);
            scheduled = std::move(action);
        };
        dependencies.fetcher = [this](const std::string&, const fs::path& destination,
                                      const VoiceSplitterArtifact&, std::function<void(Fetch)> done) {
            // The index stops at the last answer: with one answer, attempts 1, 2 and 3 all read
            // index 0. An ok answer also needs the real archive at the destination, since the
            // installer goes on to unpack it.
            auto answer = answers.at(std::min(fetches++, answers.size() - 1));
            if (answer.kind == FetchKind::ok) {
                fs::copy_file(home() / "published.tar.gz", destination, fs::copy_options::overwrite_existing);
            }
            if (holdAnswer) {
                held = [done, answer] { done(answer); };
            } else {
                done(answer);
            }
        };
        if (liveFetch) {
            dependencies.fetcher = nullptr;
        }
        // Gets no value on success and the failure's reason otherwise.
        dependencies.completion = [this](std::optional<std::string> failure) {
            completions.push_back(failure);
        };
        installer->install("a meeting started", artifact, support(), files, force, supported, defaults,
                           std::move(dependencies));
        settle();
    }
    // Unpacking waits on tar, which the manual clock does not wait for: until the answer is handled.
    void settle() {
        // The last two conditions are needed: a held answer or a kept retry leaves the installer
        // running with nothing on the clock to move it, and the loop would not end.
        do {
            clock.runUntilIdle();
        } while (installer->isRunning() && !held && !scheduled);
    }
    fs::path support() const { return home() / "support"; }

    platform::Defaults& defaults = platform::Defaults::standard();
    std::shared_ptr<VoiceSplitterInstaller> installer = std::make_shared<VoiceSplitterInstaller>();
    VoiceSplitterManifest::Files files;
    VoiceSplitterArtifact artifact;
    std::vector<Fetch> answers = {{FetchKind::ok, {}}};
    bool liveFetch = false; // the real download, from wherever the pinned endpoint points
    std::size_t fetches = 0;
    bool holdAnswer = false;
    std::function<void()> held;
    // 1,099,511,627,776 bytes, far above the 536,870,912 kept for the recording. No value means
    // the space is unknown, which is logged as -1 and defers the download.
    std::optional<std::int64_t> free = std::int64_t{1} << 40;
    bool recording = true;
    std::vector<double> delays;
    std::function<void()> scheduled;
    std::vector<std::optional<std::string>> completions;
};

TEST_F(VoiceSplitterInstallerTest, ADownloadedArchiveIsInstalledAndClearsTheLedger) {
    // The first refusal waits 3600 s, so one recorded 7200 s ago no longer blocks the download,
    // but its entry is still stored and gives the success something to clear.
    VoiceSplitterLedger{defaults}.recordRefusal("t1", clock.now() - 7200);
    install();
    EXPECT_EQ(VoiceSplitter::installedModels(artifact, support()),
              VoiceSplitter::modelsDirectory("t1", support()));
    EXPECT_FALSE(defaults.object(VoiceSplitterLedger::key));
    EXPECT_FALSE(installer->isRunning());
    EXPECT_THAT(completions, ::testing::ElementsAre(std::nullopt));
    EXPECT_EQ(logCount("voice splitter: download started (a meeting started, attempt 1, " +
                       std::to_string(artifact.bytes) + " bytes, voice-splitter-models-t1.tar.gz)"),
              1);
    // The clock does not move during the download, hence 0.0 s.
    EXPECT_EQ(
        logCount("voice splitter: download done " + std::to_string(artifact.bytes) + " bytes in 0.0 s (t1)"),
        1);
    EXPECT_FALSE(fs::exists(support() / artifact.archiveName()));
}

TEST_F(VoiceSplitterInstallerTest, NothingHappensWhenOffNotForcedOrAlreadyRunning) {
    (void)defaults.set(MeetingDiarize::enabledKey, false);
    install();
    EXPECT_EQ(fetches, 0u);
    (void)defaults.remove(MeetingDiarize::enabledKey);
    // With the key gone the setting falls back to on, as the installs further down show, so it is
    // the force argument that stops these two calls.
    install(false);
    install(std::nullopt); // the test bundle has no tool
    EXPECT_EQ(fetches, 0u);
    EXPECT_THAT(logLinesStarting("voice splitter:"), ::testing::IsEmpty());

    holdAnswer = true;
    install();
    install();
    EXPECT_EQ(fetches, 1u) << "a second install while one runs is ignored";
    EXPECT_TRUE(installer->isRunning());
    // held is emptied before settle() runs because the loop there stops while it is set, and a
    // moved-from function is not sure to be empty.
    auto answer = std::move(held);
    held = nullptr;
    answer();
    settle();
    EXPECT_FALSE(installer->isRunning());
}

TEST_F(VoiceSplitterInstallerTest, ADeferralIsLoggedOnceAndSaysWhetherTheModelsCanCome) {
    install(true, false);
    // The same reason twice gives one log line; a new reason further down is logged by the same
    // installer.
    install(true, false);
    EXPECT_EQ(logCount("voice splitter: deferred: this system is older than macOS 14"), 1);
    EXPECT_TRUE(installer->cannotComeNow());

    free = 100;
    install();
    EXPECT_EQ(logCount("voice splitter: deferred: 100 bytes free, 536870912 are kept for the recording"), 1);
    EXPECT_TRUE(installer->cannotComeNow()) << "kept";
    free.reset();
    install();
    EXPECT_EQ(logCount("voice splitter: deferred: -1 bytes free, 536870912 are kept for the recording"), 1);
    EXPECT_EQ(fetches, 0u);

    std::ofstream(home() / "file") << "x";
    // Called directly because the helper passes support() and the fixture's artifact.
    installer->install("a meeting started", artifact, home() / "file", files, true, true, defaults, {});
    EXPECT_EQ(
        logCount("voice splitter: deferred: the splitter's directory is not a directory; nothing is touched"),
        1);
    auto unpinned = artifact;
    unpinned.bytes = 0;
    installer->install("a meeting started", unpinned, support(), files, true, true, defaults, {});
    EXPECT_EQ(logCount("voice splitter: deferred: no archive is pinned in this build"), 1);
}

TEST_F(VoiceSplitterInstallerTest, NotPublishedYetEndsAtOnceWithoutRetry) {
    // The answer comes from classify, so the test covers the path from HTTP status to log line.
    // After a wait cannotComeNow stays false, unlike after an old system or too little space.
    answers = {VoiceSplitterInstaller::classify(404, {}, false, false)};
    install();
    EXPECT_EQ(fetches, 1u);
    EXPECT_TRUE(delays.empty());
    EXPECT_FALSE(installer->cannotComeNow());
    EXPECT_EQ(installer->lastFailure(), "the archive is not published yet (HTTP 404)");
    EXPECT_EQ(logCount("voice splitter: deferred: the archive is not published yet (HTTP 404)"), 1);
}

TEST_F(VoiceSplitterInstallerTest, ANetworkErrorIsRetriedThreeTimesWhileRecording) {
    answers = {{FetchKind::retry, "the download failed"}};
    install();
    while (scheduled) {
        // The slot is emptied before the action runs, because the action may fill it with the next
        // retry; emptying it afterwards would lose that retry. After the fourth attempt nothing is
        // scheduled and the loop ends.
        auto next = std::move(scheduled);
        scheduled = nullptr;
        next();
        clock.runUntilIdle();
    }
    EXPECT_EQ(fetches, 4u);
    EXPECT_THAT(delays, ::testing::ElementsAre(30, 120, 480));
    EXPECT_EQ(logCount("voice splitter: deferred: the download failed; attempt 4 in 480 s"), 1);
    EXPECT_EQ(logCount("voice splitter: deferred: the download failed; the next meeting start tries again"),
              1);
    EXPECT_THAT(completions, ::testing::ElementsAre("the download failed"));
}

TEST_F(VoiceSplitterInstallerTest, ARetryAfterTheRecordingEndedDoesNotDownload) {
    answers = {{FetchKind::retry, "the download failed"}};
    install();
    // The recording state is asked again when the retry fires, so ending the recording in between
    // is enough to stop it.
    recording = false;
    scheduled();
    clock.runUntilIdle();
    EXPECT_EQ(fetches, 1u);
    EXPECT_EQ(logCount("voice splitter: deferred: the recording ended before attempt 2; the next meeting "
                       "start tries again"),
              1);
    EXPECT_FALSE(installer->isRunning());
}

TEST_F(VoiceSplitterInstallerTest, ARefusedArchiveWaitsAnHourInTheLedger) {
    answers = {{FetchKind::refused, "the server's file is not the pinned size"}};
    install();
    EXPECT_EQ(logCount("voice splitter: refused: the server's file is not the pinned size"), 1);
    EXPECT_TRUE(installer->cannotComeNow());
    // The first refusal waits 3600 s. At 1800 s the install is deferred, and the 1800 s left are
    // logged as 1 h; 1801 s more make 3601 s, just past the wait.
    clock.advance(1800);
    install();
    EXPECT_EQ(fetches, 1u);
    EXPECT_EQ(
        logCount("voice splitter: deferred: this archive was refused earlier; the next attempt is in 1 h"),
        1);

    clock.advance(1801);
    answers = {{FetchKind::ok, {}}};
    // The version stays t1, so this refusal adds to the same ledger entry and its count becomes 2.
    artifact.sha256 = std::string(64, 'c'); // the archive now fails its digest at installation
    install();
    EXPECT_EQ(VoiceSplitterLedger{defaults}.entry("t1", clock.now())->count, 2);
    EXPECT_EQ(logCount("voice splitter: refused: the archive's SHA-256 is not the pinned one"), 1);
}

// The real download from a loopback host: what the host answers decides between waiting, trying again
// and refusing the archive.
class VoiceSplitterInstallerLoopbackTest : public VoiceSplitterInstallerTest {
protected:
    // The server is a member and exists before this body runs; its endpoint replaces the one the
    // base constructor pinned.
    VoiceSplitterInstallerLoopbackTest() {
        liveFetch = true;
        VoiceSplitter::useArtifactForTesting(artifact, files, server.url("/load/"));
    }
    // Until the download has ended one way or another.
    void installLive() {
        install();
        // A scheduled retry also counts as an end, since the installer then keeps running until
        // the test acts.
        ASSERT_TRUE(testing::runMainUntil([&] { return !installer->isRunning() || scheduled != nullptr; }));
        clock.runUntilIdle();
    }
    std::string path() const { return "/load/" + artifact.archiveName(); }
    std::string published() const {
        std::ifstream in(home() / "published.tar.gz", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    testing::LoopbackServer server;
};

TEST_F(VoiceSplitterInstallerLoopbackTest, ANotYetPublishedArchiveIsWaitedFor) {
    // The same installer serves both rounds, so the first wait must leave neither a running
    // download nor a ledger entry that would stop the second.
    for (int status : {404, 403}) {
        server.reply("GET", path(), {status, "no"});
        installLive();
        EXPECT_EQ(logCount("voice splitter: deferred: the archive is not published yet (HTTP " +
                           std::to_string(status) + ")"),
                  1);
        EXPECT_TRUE(delays.empty()) << "no retry for an archive that is not there";
    }
    EXPECT_FALSE(defaults.object(VoiceSplitterLedger::key));
}

TEST_F(VoiceSplitterInstallerLoopbackTest, ACutAnswerIsTriedAgainAndAWrongSizeIsRefused) {
    server.replyCut("GET", path(), published(), 100);
    installLive();
    EXPECT_THAT(delays, ::testing::ElementsAre(30));
    EXPECT_FALSE(defaults.object(VoiceSplitterLedger::key));

    // The old installer still runs, waiting for its retry, and would ignore a second install, so
    // it is replaced. scheduled must be empty too, or installLive() would take the old retry for
    // the end of the new download.
    delays.clear();
    scheduled = nullptr;
    installer = std::make_shared<VoiceSplitterInstaller>();
    server.reply("GET", path(), {200, published() + "x", "application/gzip"});
    installLive();
    EXPECT_EQ(logCount("voice splitter: refused: the server's file is not the pinned size"), 1);
    EXPECT_TRUE(defaults.object(VoiceSplitterLedger::key)) << "the refusal is in the ledger";
    EXPECT_FALSE(VoiceSplitter::installedModels(artifact, support()));
}

#ifdef VOICE_SPLITTER_ARCHIVE_DIR
// The archive the build packs is as large as a published one: the real download takes it whole.
TEST_F(VoiceSplitterInstallerLoopbackTest, TheBuiltArchiveIsDownloadedUnpackedAndChecked) {
    const auto built = testing::builtVoiceSplitterArchive();
    // install() and path() read these members, so they must change along with the pin.
    artifact = built.artifact;
    files = built.files;
    VoiceSplitter::useArtifactForTesting(artifact, files, server.url("/load/"));
    std::ifstream in(built.archive, std::ios::binary);
    server.reply("GET", path(), {200, std::string(std::istreambuf_iterator<char>(in), {}), "application/gzip"});
    installLive();
    EXPECT_THAT(completions, ::testing::ElementsAre(std::nullopt));
    const auto models = VoiceSplitter::installedModels(artifact, support());
    ASSERT_TRUE(models);
    EXPECT_EQ(VoiceSplitter::verifyModels(*models, files), std::nullopt);
    EXPECT_EQ(logCount("voice splitter: download done " + std::to_string(artifact.bytes) + " bytes in 0.0 s (" +
                       artifact.version + ")"),
              1);
}
#endif

} // namespace
} // namespace marlet
