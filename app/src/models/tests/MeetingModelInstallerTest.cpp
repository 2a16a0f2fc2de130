#include "models/MeetingModelInstaller.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/DownloadStandIn.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <gmock/gmock.h>
#include <mutex>
#include <system_error>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Kind = MeetingModelInstaller::Phase::Kind;
using Need = MeetingModelNeed;
using Purpose = MeetingModelInstaller::Purpose;
using Reply = testing::LoopbackServer::Reply;

// The file name follows from the id, so "q5" becomes "ggml-q5.bin", the name that the disk checks
// below look for. The final true marks a Whisper entry; the Parakeet entry in the policy test has
// false there. The id is used twice, so it is copied and not moved.
MeetingModelEntry whisperEntry(std::string id, std::string url = {}, std::string sha256 = {}) {
    return {id, "ggml-" + id + ".bin", std::move(url), std::move(sha256), true};
}

TEST(MeetingModelPolicyTest, TheNeedOverTheCatalogue) {
    const MeetingModelEntry parakeet{"parakeet-tdt-v3", "parakeet", "", "", false};
    const std::vector<MeetingModelEntry> catalogue = {whisperEntry("turbo"), whisperEntry("q5"),
                                                      whisperEntry("tiny"), parakeet};
    // Shares the id "q5" with the Whisper model but has the Whisper flag off, to show that the id
    // alone doesn't make an entry fit for meetings.
    const MeetingModelEntry sherpaQ5{"q5", "q5", "", "", false};
    struct Case {
        const char* name;
        std::vector<MeetingModelEntry> catalogue;
        std::vector<std::string> onDisk;
        bool bridge;
        Need expected;
    };
    // The order of precedence is the bridge, then a Whisper file on disk, then a fetch of q5.
    // Files are taken in catalogue order, not disk order: with "tiny" and "q5" present, q5 wins
    // because the catalogue lists turbo, q5, tiny. With no Whisper q5 entry to fetch, the need is
    // unavailable.
    const std::vector<Case> cases = {
        {"the bridge wins over files", catalogue, {"turbo"}, true, Need::ready("parakeet-q8")},
        {"the first Whisper file in catalogue order", catalogue, {"tiny", "q5"}, false, Need::ready("q5")},
        {"any Whisper file", catalogue, {"tiny"}, false, Need::ready("tiny")},
        {"a Parakeet folder does not serve meetings",
         catalogue,
         {"parakeet-tdt-v3"},
         false,
         Need::fetch("q5")},
        {"nothing on disk", catalogue, {}, false, Need::fetch("q5")},
        {"no meeting entry", {whisperEntry("turbo"), parakeet}, {}, false, Need::unavailable()},
        {"a meeting id on another engine", {sherpaQ5}, {}, false, Need::unavailable()},
    };
    for (const auto& c : cases) {
        auto onDisk = [&](const MeetingModelEntry& entry) {
            return std::ranges::find(c.onDisk, entry.id) != c.onDisk.end();
        };
        EXPECT_EQ(MeetingModelPolicy::need(c.catalogue, onDisk, c.bridge), c.expected) << c.name;
    }
}

// The installer over a loopback server, with a models folder in the temp HOME and services that
// record what they were asked.
class MeetingModelInstallerTest : public testing::AppTest {
protected:
    // Member order matters in this fixture: the catalogue's initialiser calls server.url and uses
    // the digest, which in turn is computed from the model, so those must be declared first.
    testing::LoopbackServer server;
    fs::path modelsDir = home() / "models";
    fs::path meetings = home() / "Meetings";
    // 4000 bytes, against the minimumBytes of 1000 set below. Even the half sent by the cut
    // transfer, 2000 bytes, is above that limit.
    std::string model = std::string(4000, 'w');
    std::string digest = platform::Crypto::sha256Hex(model);
    // Tests change the q5 entry as catalogue[1], so the order of these two entries has to stay.
    std::vector<MeetingModelEntry> catalogue = {whisperEntry("turbo"),
                                                whisperEntry("q5", server.url("/q5.bin"), digest)};
    // Atomic, like the flags below, because the installer may call its sources from a thread other
    // than the test's.
    std::atomic<bool> bridge = false;
    std::atomic<bool> firstRunPending = false;
    std::atomic<bool> recording = false;
    std::atomic<int> sidecarStarts = 0;
    std::atomic<bool> transcribedOffMain = true;
    std::mutex transcribedLock;
    std::vector<std::string> transcribed;
    std::vector<MeetingModelInstaller::Phase> phases;

    // Declared last, so makeInstaller finds the other fields ready. It is also destroyed first,
    // and its lambdas hold a bare pointer to this fixture.
    std::shared_ptr<MeetingModelInstaller> installer = makeInstaller();

    std::shared_ptr<MeetingModelInstaller> makeInstaller() {
        // The lambdas read the fixture's fields when called, so a test can flip a flag such as
        // recording on a living installer. A new installer is needed only to return to the idle
        // phase.
        MeetingModelInstaller::Sources sources{
            .catalogue = [this] { return catalogue; },
            .isDownloaded =
                [this](const MeetingModelEntry& entry) { return fs::exists(modelsDir / entry.filename); },
            .bridgeUsable = [this] { return bridge.load(); },
            .modelsDir = [this] { return modelsDir; },
            .ensureSidecarRunning = [this] { ++sidecarStarts; },
            .waitUntilAnswering = [](double) { return true; },
            .meetingRecording = [this] { return recording.load(); },
            .firstRunModelPending = [this] { return firstRunPending.load(); },
            .hasAudio = [](const fs::path& folder) { return fs::exists(folder / "mic.wav"); },
            .hasTranscript = [](const fs::path& folder) { return fs::exists(folder / "transcript.md"); },
            .metaSeconds = [](const fs::path& folder) -> std::optional<double> {
                // One folder name has no stored length, which forces the fallback to micSeconds:
                // "no-meta" is logged as 9 s, while other folders give 42.7 and are logged as 42
                // s.
                if (folder.filename() == "no-meta") {
                    return std::nullopt;
                }
                return 42.7;
            },
            .micSeconds = [](const fs::path&) { return 9.0; },
            .transcribe =
                [this](const fs::path& folder) {
                    // This runs on a worker thread while the test polls the list from the main
                    // thread, so both sides take the lock.
                    std::lock_guard lock(transcribedLock);
                    // Once false, the flag stays false, so a single call on the main thread is
                    // enough to fail the test.
                    transcribedOffMain = transcribedOffMain && !platform::Thread::isMainThread();
                    transcribed.push_back(folder.filename().string());
                    return true;
                },
            .minimumBytes = 1000,
        };
        auto made = std::make_shared<MeetingModelInstaller>(std::move(sources));
        made->onPhase = [this](const MeetingModelInstaller::Phase& phase) { phases.push_back(phase); };
        return made;
    }

    // May be called again for the same folder, which is how a transcript is added to an existing
    // meeting. The audio file holds just four bytes, since hasAudio looks only at whether it
    // exists.
    fs::path meeting(const std::string& name, bool withTranscript = false) {
        fs::path folder = meetings / name;
        fs::create_directories(folder);
        EXPECT_TRUE(platform::Files::writeAtomically(folder / "mic.wav", "RIFF"));
        if (withTranscript) {
            EXPECT_TRUE(platform::Files::writeAtomically(folder / "transcript.md", "# done"));
        }
        return folder;
    }

    // Idle is not an end. An install that is refused without changing the phase would never
    // satisfy this, so the refusal test calls install directly instead of waiting.
    bool ended() const {
        auto kind = installer->phase().kind;
        return kind == Kind::ready || kind == Kind::failed || kind == Kind::cancelled;
    }

    void installAndWait(Purpose purpose = Purpose::meetings) {
        installer->install(purpose);
        // On a retry the phase still holds the earlier end, so this wait relies on install having
        // moved on from it before the first check. A failed ASSERT leaves only this helper, and
        // the calling test goes on.
        ASSERT_TRUE(testing::runMainUntil([this] { return ended(); }));
        // Runs what was queued along with the final phase, so the log and the phase list are
        // complete when the caller reads them.
        clock.runUntilIdle();
    }

    std::vector<std::string> transcribedNow() {
        std::lock_guard lock(transcribedLock);
        return transcribed;
    }

    // The failures of a transfer from the server `urlOf` names: "missing" answers 404, "cut" stops
    // at half, "long" announces ten bytes more than it sends, "q5.bin" is the whole model. Each ends
    // `failed` with the person's sentence of its kind, its cause on one line in the log, leaving
    // nothing behind.
    void expectEveryFailureLeavesNothing(const std::function<std::string(const std::string&)>& urlOf) {
        using Failure = DownloadFailure::Kind;
        struct Case {
            const char* name;
            std::string answer;
            std::string sha256;
            Failure kind;
            std::string logged;
            bool fullDisk = false;
        };
        // Each row spoils one thing. The mismatch row serves the right bytes against a digest of
        // 64 letters "a", which has the length of a real SHA-256 but another value. The full disk
        // row has the right bytes and digest and fails only on writing.
        const std::vector<Case> cases = {
            {"a 404", "missing", digest, Failure::unavailable, "refused by the host: HTTP 404"},
            {"a cut at half", "cut", digest, Failure::connection, "transfer broke off"},
            {"a wrong length", "long", digest, Failure::connection, "transfer broke off"},
            {"a digest mismatch", "q5.bin", std::string(64, 'a'), Failure::damaged,
             "checksum mismatch: expected "},
            {"a full disk", "q5.bin", digest, Failure::noSpace,
             "no space left: " + std::error_code(ENOSPC, std::generic_category()).message(), true},
        };
        for (const auto& c : cases) {
            // The switch is static and so outlives an installer. It is set for every row and
            // turned off after the loop, or later downloads would fail as well.
            Downloader::failWritesForTesting(c.fullDisk);
            catalogue[1].url = urlOf(c.answer);
            catalogue[1].sha256 = c.sha256;
            // Each row gets a new installer, so that an earlier failure can't be taken for this
            // one's.
            installer = makeInstaller();
            // The log keeps the lines of earlier rows, and the cut and the wrong length share the
            // prefix "transfer broke off". Only a rise of exactly one shows that this row wrote
            // its own line.
            const auto before = logLinesStarting("meeting model: transfer failed - " + c.logged).size();
            installAndWait();
            auto phase = installer->phase();
            EXPECT_EQ(phase.kind, Kind::failed) << c.name;
            EXPECT_EQ(phase.reason, DownloadFailure{c.kind}.text()) << c.name;
            EXPECT_EQ(logLinesStarting("meeting model: transfer failed - " + c.logged).size(), before + 1)
                << c.name;
            expectNothingWritten();
        }
        Downloader::failWritesForTesting(false);
    }

    // Nothing at the destination and no temporary file in the models folder.
    void expectNothingWritten() const {
        EXPECT_FALSE(fs::exists(modelsDir / "ggml-q5.bin"));
        // The folder may not have been created yet, and is_empty throws on a missing path. An
        // empty folder left behind is accepted.
        if (fs::exists(modelsDir)) {
            EXPECT_TRUE(fs::is_empty(modelsDir)) << "a temporary file was left";
        }
    }
};

TEST_F(MeetingModelInstallerTest, TheModelLandsAndTheMeetingsRecordedWithoutItAreTranscribedOnce) {
    installer->noteRecordedMeeting(meeting("Standup"), Need::fetch("q5"));
    installer->noteRecordedMeeting(meeting("no-meta"), Need::fetch("q5"));
    // Standup is noted a second time, now with no model available. It is not listed twice, but it
    // is logged again with the count of that moment: Standup gives 1, no-meta 2, Standup again 2,
    // and Review brings the list to 3.
    installer->noteRecordedMeeting(meetings / "Standup", Need::unavailable());
    installer->noteRecordedMeeting(meeting("Review"), Need::fetch("q5"));
    EXPECT_EQ(installer->waitingCount(), 3U);
    EXPECT_EQ(logCount("meeting model: «Standup» recorded without a whisper model - its text will be made as "
                       "soon as the model lands (waiting: 1)"),
              1);
    EXPECT_EQ(logCount("meeting model: «Standup» recorded without a whisper model - its text will be made as "
                       "soon as the model lands (waiting: 2)"),
              1);
    EXPECT_TRUE(installer->needsDownload());
    // This one got its transcript another way while the model downloaded.
    meeting("Review", true);

    server.reply("GET", "/q5.bin", Reply(200, model, "application/octet-stream"));
    installAndWait();
    ASSERT_TRUE(testing::runMainUntil(
        [this] { return installer->waitingCount() == 0 && transcribedNow().size() == 2; }, 20));
    // The summary line is waited for separately, because the list can be empty and both
    // transcripts recorded before it is written.
    ASSERT_TRUE(testing::runMainUntil(
        [this] { return logCount("meeting model: transcripts made after the model landed: 2") == 1; }, 20));

    EXPECT_EQ(testing::readBack(modelsDir / "ggml-q5.bin").value_or(""), model);
    EXPECT_THAT(transcribedNow(), ElementsAre("Standup", "no-meta"));
    EXPECT_TRUE(transcribedOffMain);
    EXPECT_EQ(sidecarStarts, 1);
    // The number of progress steps in between depends on how the data arrives, so only the first
    // phase and the last two are fixed.
    ASSERT_GE(phases.size(), 3U);
    // Before the server announces a length, the total is the built-in downloadBytes.
    EXPECT_EQ(phases.front(),
              MeetingModelInstaller::Phase::downloading(0, 0, MeetingModelInstaller::downloadBytes));
    EXPECT_EQ(phases[phases.size() - 2].kind, Kind::verifying);
    EXPECT_EQ(phases.back().kind, Kind::ready);
    EXPECT_EQ(
        logCount("meeting model: transcribing «Standup» (42 s) - it was recorded while the model was still "
                 "downloading"),
        1);
    EXPECT_EQ(
        logCount("meeting model: transcribing «no-meta» (9 s) - it was recorded while the model was still "
                 "downloading"),
        1);
    EXPECT_EQ(
        logCount("meeting model: ggml-q5.bin is in place (" + (modelsDir / "ggml-q5.bin").string() + ")"), 1);
    EXPECT_FALSE(installer->needsDownload());
}

TEST_F(MeetingModelInstallerTest, AModelThatLandsDuringARecordingLeavesTheListForTheNextReadyEnd) {
    installer->noteRecordedMeeting(meeting("Early"), Need::fetch("q5"));
    recording = true;
    server.reply("GET", "/q5.bin", Reply(200, model, "application/octet-stream"));
    installAndWait();
    // The side process starts even during a recording; only the transcripts are held back.
    ASSERT_TRUE(testing::runMainUntil([this] { return sidecarStarts == 1; }));
    // Asking outright while a recording runs must also leave the list as it is.
    installer->transcribeWaitingMeetings();
    EXPECT_EQ(installer->waitingCount(), 1U);
    EXPECT_TRUE(transcribedNow().empty());

    recording = false;
    // A meeting that ends with its model ready joins no list itself, but it sets off the ones
    // still waiting. So Early is transcribed here and Later is not.
    installer->noteRecordedMeeting(meeting("Later"), Need::ready("q5"));
    ASSERT_TRUE(testing::runMainUntil([this] { return transcribedNow().size() == 1; }));
    EXPECT_THAT(transcribedNow(), ElementsAre("Early"));
    EXPECT_EQ(installer->waitingCount(), 0U);
}

TEST_F(MeetingModelInstallerTest, RefusalsChangeNoPhaseOrFailWithTheirText) {
    struct Case {
        const char* name;
        std::vector<std::string> onDisk;
        bool bridge;
        bool pending;
        bool badURL;
        Purpose purpose;
        // A refusal that needs no message leaves the phase idle and only logs. One that the person
        // has to hear of fails with this sentence.
        std::optional<std::string> failure; // none: the phase stays idle
        std::string logLine;
    };
    const std::vector<Case> cases = {
        {"meetings with another Whisper model",
         {"turbo"},
         false,
         false,
         false,
         Purpose::meetings,
         std::nullopt,
         "meeting model: nothing to fetch (a whisper model is already on disk)"},
        {"meetings on the bridge",
         {},
         true,
         false,
         false,
         Purpose::meetings,
         std::nullopt,
         "meeting model: nothing to fetch (a whisper model is already on disk)"},
        {"dictation with the model on disk",
         {"q5"},
         false,
         false,
         false,
         Purpose::dictation,
         std::nullopt,
         "meeting model: nothing to fetch for dictation (q5 is already on disk)"},
        {"the first-run model is pending",
         {},
         false,
         true,
         false,
         Purpose::meetings,
         "Сейчас устанавливается модель голосового ввода. Попробуйте, когда она встанет.",
         "meeting model: not starting - the dictation model is still being installed"},
        {"an entry without a usable address",
         {},
         false,
         false,
         true,
         Purpose::meetings,
         "В этой сборке нет модели для расшифровки встреч.",
         ""},
    };
    for (const auto& c : cases) {
        // Files from the row before would change what counts as downloaded, so the folder is
        // emptied each time.
        fs::remove_all(modelsDir);
        fs::create_directories(modelsDir);
        for (const auto& id : c.onDisk) {
            // A few bytes are enough to stand for a model, as isDownloaded checks only that the
            // file exists.
            ASSERT_TRUE(platform::Files::writeAtomically(modelsDir / ("ggml-" + id + ".bin"), "model"));
        }
        bridge = c.bridge;
        firstRunPending = c.pending;
        catalogue[1].url = c.badURL ? "not an address" : server.url("/q5.bin");
        installer = makeInstaller();
        // Two rows expect the same log line, so the count is compared with the one taken just
        // before the install.
        long before = c.logLine.empty() ? 0 : logCount(c.logLine);
        installer->install(c.purpose);
        // Read right after install with no pumping in between: a refusal is decided within the
        // call itself.
        auto phase = installer->phase();
        if (c.failure) {
            EXPECT_EQ(phase.kind, Kind::failed) << c.name;
            EXPECT_EQ(phase.reason.resolved(), *c.failure) << c.name;
        } else {
            EXPECT_EQ(phase.kind, Kind::idle) << c.name;
        }
        if (!c.logLine.empty()) {
            EXPECT_EQ(logCount(c.logLine), before + 1) << c.name;
        }
        clock.runUntilIdle();
        // Checked after draining, so a request started late would be seen too. The server's list
        // covers the whole test, so one from an earlier row would fail here as well.
        EXPECT_TRUE(server.requests().empty()) << c.name;
    }
}

TEST_F(MeetingModelInstallerTest, DictationFetchesTheModelBesideAnotherWhisperModelAndASecondInstallWaits) {
    fs::create_directories(modelsDir);
    // A turbo file satisfies meetings, as the refusal table shows, but dictation wants q5 itself
    // and still fetches it.
    ASSERT_TRUE(platform::Files::writeAtomically(modelsDir / "ggml-turbo.bin", "model"));
    auto stream = server.stream("GET", "/q5.bin", 200, "application/octet-stream", model.size());
    // The stream announces 4000 bytes and pauses after 100, which holds the download in a known
    // state: a fraction of 100 / 4000 = 0.025, with the total now taken from the announced length.
    stream->send(model.substr(0, 100));
    installer->install(Purpose::dictation);
    ASSERT_TRUE(testing::runMainUntil([this] { return installer->phase().received == 100; }));
    EXPECT_EQ(installer->phase(), MeetingModelInstaller::Phase::downloading(
                                      100.0 / 4000, 100, static_cast<std::int64_t>(model.size())));
    EXPECT_TRUE(installer->isBusy());

    installer->install(Purpose::meetings);
    EXPECT_EQ(logCount("meeting model: transfer already running - not starting a second one"), 1);
    stream->send(model.substr(100));
    stream->finish();
    ASSERT_TRUE(testing::runMainUntil([this] { return ended(); }));
    clock.runUntilIdle();
    EXPECT_EQ(installer->phase().kind, Kind::ready);
    // One request in all shows that the second install joined no queue and opened no transfer of
    // its own.
    EXPECT_EQ(server.requests().size(), 1U);
    // Nothing waited, so a dictation download starts no side process.
    EXPECT_EQ(sidecarStarts, 0);
}

// An install asked off the main thread hands its phase to the main queue: the handler hears it
// there once, and an installer without a handler only records it.
TEST_F(MeetingModelInstallerTest, APhaseSetOffTheMainThreadReachesTheHandlerOnTheMainQueue) {
    const auto busy = MeetingModelInstaller::Phase::failed(
        TableText{"meeting.model.busyWithVoice",
                  "Сейчас устанавливается модель голосового ввода. Попробуйте, когда она встанет."});
    // Makes install fail at once without a transfer, so exactly one phase is set and it is set on
    // the calling thread.
    firstRunPending = true;
    for (bool handled : {true, false}) {
        phases.clear();
        installer = makeInstaller();
        std::atomic<bool> heardOffMain = false;
        if (handled) {
            installer->onPhase = [this, &heardOffMain](const MeetingModelInstaller::Phase& phase) {
                heardOffMain = heardOffMain || !platform::Thread::isMainThread();
                phases.push_back(phase);
            };
        } else {
            installer->onPhase = nullptr;
        }
        // The block holds its own shared pointer, so the installer lives until the call has run.
        platform::DispatchQueue::global(platform::QualityOfService::utility).async([installer = installer] {
            installer->install(Purpose::meetings);
        });
        // With no handler set, calling the empty std::function would throw std::bad_function_call;
        // draining the main queue must not raise it.
        EXPECT_NO_THROW(clock.runUntilIdle()) << handled;
        EXPECT_EQ(installer->phase(), busy) << handled;
        EXPECT_EQ(phases, handled ? std::vector{busy} : std::vector<MeetingModelInstaller::Phase>{})
            << handled;
        EXPECT_FALSE(heardOffMain) << handled;
    }
}

TEST_F(MeetingModelInstallerTest, FailedTransfersLeaveNothingBehind) {
    server.reply("GET", "/missing", Reply(404, "not here"));
    // Announces all 4000 bytes but ends after 2000.
    server.replyCut("GET", "/cut", model, model.size() / 2);
    server.reply("GET", "/q5.bin", Reply(200, model, "application/octet-stream"));
    // The whole model under a length ten bytes too long.
    server.replyCut("GET", "/long", model + "0123456789", model.size());
    expectEveryFailureLeavesNothing([this](const std::string& answer) { return server.url("/" + answer); });
}

#ifdef DOWNLOAD_SERVER_PATH
// The same installer fetching over TLS from the stand-in model host, named as a remote host.
class MeetingModelInstallerHostTest : public MeetingModelInstallerTest {
protected:
    testing::DownloadStandIn host{DOWNLOAD_SERVER_PATH, home() / "host", "models.test"};

    MeetingModelInstallerHostTest() {
        platform::Http::shared().addConnectTo({"models.test", 443, "127.0.0.1", host.port()});
        platform::Http::shared().addTrustedCertificate(host.certificate().certificatePem);
    }

    // The new installer starts idle, which matters after a run that ended cancelled or failed.
    void fetchFrom(const std::string& path, const std::string& sha256) {
        catalogue[1].url = "https://models.test" + path;
        catalogue[1].sha256 = sha256;
        installer = makeInstaller();
    }
};

TEST_F(MeetingModelInstallerHostTest, FailedTransfersFromTheHostLeaveNothingBehind) {
    ASSERT_GT(host.port(), 0) << host.program().standardError();
    // "/missing" is left out on purpose, so that the host answers it with a 404.
    for (const char* path : {"/cut", "/long", "/q5.bin"}) {
        host.serve(path, model);
    }
    // The same two faults as on the loopback server: "/cut" ends after 2000 bytes, and "/long"
    // announces 4010 for 4000.
    host.script({{"/cut", {{"cutAfter", model.size() / 2}}}, {"/long", {{"contentLength", model.size() + 10}}}});
    expectEveryFailureLeavesNothing([](const std::string& answer) { return "https://models.test/" + answer; });
}

TEST_F(MeetingModelInstallerHostTest, ACancelDuringAStallWritesNothingAndARetryAfterAFailureLands) {
    host.serve("/q5.bin", model);
    host.serve("/stall.bin", model);
    host.script({{"/stall.bin", {{"stallAfter", 1000}}}, {"/q5.bin", {{"firstStatus", 503}}}});
    fetchFrom("/stall.bin", digest);
    installer->install();
    // Waiting for all 1000 bytes makes sure the cancel comes during the silence. The host sends
    // nothing more, so the installer has to end the transfer by itself.
    ASSERT_TRUE(testing::runMainUntil([this] { return installer->phase().received == 1000; }));
    installer->cancel();
    ASSERT_TRUE(testing::runMainUntil([this] { return ended(); }));
    clock.runUntilIdle();
    EXPECT_EQ(installer->phase().kind, Kind::cancelled);
    EXPECT_EQ(logCount("meeting model: transfer cancelled by the person - nothing written"), 1);
    expectNothingWritten();

    // The host refuses the first request only: the install fails, and the next one from there lands.
    fetchFrom("/q5.bin", digest);
    installAndWait();
    EXPECT_EQ(installer->phase().kind, Kind::failed);
    // A 503 is reported to the person as the same kind of failure as a 404; the log line keeps the
    // status.
    EXPECT_EQ(installer->phase().reason, DownloadFailure{DownloadFailure::Kind::unavailable}.text());
    EXPECT_EQ(logLinesStarting("meeting model: transfer failed - refused by the host: HTTP 503").size(), 1u);
    expectNothingWritten();
    // The same installer is used again, not a new one: a failed phase must not block the next
    // install.
    installAndWait();
    EXPECT_EQ(installer->phase().kind, Kind::ready);
    EXPECT_EQ(testing::readBack(modelsDir / "ggml-q5.bin").value_or(""), model);
}
#endif

TEST_F(MeetingModelInstallerTest, ACancelMidwayWritesNothing) {
    auto stream = server.stream("GET", "/q5.bin", 200, "application/octet-stream", model.size());
    stream->send(model.substr(0, 1000));
    installer->install();
    ASSERT_TRUE(testing::runMainUntil([this] { return installer->phase().received == 1000; }));
    installer->cancel();
    ASSERT_TRUE(testing::runMainUntil([this] { return ended(); }));
    // The connection is cut only after the cancel has ended. The phase is read after draining, so
    // the broken connection must not turn cancelled into failed.
    stream->cut();
    clock.runUntilIdle();
    EXPECT_EQ(installer->phase().kind, Kind::cancelled);
    EXPECT_EQ(logCount("meeting model: transfer cancelled by the person - nothing written"), 1);
    expectNothingWritten();
}

TEST_F(MeetingModelInstallerTest, AMeetingThatEndsReadyWithNothingWaitingStartsNothing) {
    installer->noteRecordedMeeting(meeting("Fine"), Need::ready("turbo"));
    clock.runUntilIdle();
    EXPECT_EQ(installer->waitingCount(), 0U);
    EXPECT_TRUE(transcribedNow().empty());
    // Not even a log line is expected, which also rules out a start that quietly found nothing to
    // do.
    EXPECT_TRUE(logLinesStarting("meeting model:").empty());
}

TEST_F(MeetingModelInstallerTest, TheDownloadSizeIsCountedInStepsOf1024) {
    EXPECT_EQ(MeetingModelInstaller::downloadBytes, 574041195);
    // 574041195 / 1048576 is about 547.4, so the text has 547; counted in steps of 1000 it would
    // be 574.
    EXPECT_THAT(MeetingModelInstaller::downloadSizeText(), HasSubstr("547"));
}

} // namespace
} // namespace marlet
