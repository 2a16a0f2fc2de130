/*
 * Runs the model installer against a loopback server and checks what it leaves on disk, what it
 * logs and what it reports. SetUp describes a small locally written model as the artifact to
 * fetch, with its real digest and size, so a served copy passes verification. install() runs the
 * main loop until the completion arrives, so the checks after it see the final state. Readiness
 * depends on the runtime library, the model file and the manifest together, and one test writes
 * these by hand to vary them singly. The closing tests cover the shipped constants, the worker
 * files of the other engine and the choice of what dictation still has to download.
 */
#include "models/NativePilotModelInstaller.hpp"

#include "common/Log.hpp"
#include "models/DictationProvisioning.hpp"
#include "models/NativePilotAssets.hpp"
#include "models/RecognitionStorage.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tone/ToneModelFile.hpp"

#include <filesystem>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::Files;
using ::testing::HasSubstr;
using Readiness = NativePilotAssetReadiness;
using Reply = testing::LoopbackServer::Reply;

class NativePilotModelInstallerTest : public testing::InstalledAppTest {
protected:
    testing::LoopbackServer server;
    std::string model;
    // Path, digest and byte count of the served model; the manifest and progress checks compare
    // against these values.
    NativePilotArtifact table;

    void SetUp() override {
        // The runtime comes first because install() refuses to start without it. Its content does
        // not matter to readiness here, only that the file exists.
        fs::path runtime = NativePilotAssets::runtimeLibraryURL();
        fs::create_directories(runtime.parent_path());
        ASSERT_TRUE(Files::writeAtomically(runtime, "library"));
        ASSERT_TRUE(tone::ToneModelFile::parakeet().write((home() / "stand-in.gguf").string()));
        // Read back from disk so that the digest, the size and the bytes served all come from the
        // same data.
        model = testing::readBack(home() / "stand-in.gguf").value();
        table = {"/parakeet/model.gguf", platform::Crypto::sha256Hex(model),
                 static_cast<std::int64_t>(model.size()), 1};
        // Both settings must be in place before the first install: the table says what to fetch
        // and verify, and the host key sends the request to the loopback server. The path of the
        // table is appended to that host.
        NativePilotAssets::useArtifactForTesting(table);
        (void)platform::Defaults::standard().set(NativePilotAssets::modelHostKey, server.url(""));
    }

    // error is empty both after a success and before the end, so called is needed to tell the two
    // apart.
    struct Outcome {
        bool called = false;
        std::optional<InterfaceText> error;
        std::vector<std::tuple<std::int64_t, std::int64_t, double>> progress;
    };

    Outcome install() {
        // Shared with both callbacks, so the outcome stays alive if the wait gives up and a
        // callback arrives after this function has returned.
        auto outcome = std::make_shared<Outcome>();
        NativePilotModelInstaller::shared().install(
            [outcome](std::int64_t written, std::int64_t expected, double fraction) {
                outcome->progress.emplace_back(written, expected, fraction);
            },
            [outcome](std::optional<InterfaceText> error) {
                outcome->called = true;
                outcome->error = std::move(error);
            });
        EXPECT_TRUE(testing::runMainUntil([&] { return outcome->called; }));
        return *outcome;
    }

    // Finds the streaming model's row in the storage list, which lets a test confirm that the list
    // and readiness() agree. If there is no such row, a default item is returned.
    RecognitionStorage::Item streamingRow() const {
        RecognitionStorage::Sources sources;
        sources.modelsDir = home() / "models";
        for (const auto& item : RecognitionStorage::items(false, sources)) {
            if (item.id == RecognitionStorage::streamingRowID) {
                return item;
            }
        }
        return {};
    }
};

TEST_F(NativePilotModelInstallerTest, TheStandInModelInstallsAndIsReady) {
    server.reply("GET", "/parakeet/model.gguf", Reply(200, model, "application/octet-stream"));
    // Taken before the install, so that the ready state and the downloaded flag afterwards are
    // known to be its result.
    EXPECT_EQ(NativePilotAssets::readiness(), Readiness::modelMissing);
    EXPECT_FALSE(streamingRow().downloaded);
    auto outcome = install();
    EXPECT_EQ(outcome.error, std::nullopt);
    ASSERT_FALSE(outcome.progress.empty());
    auto full = std::tuple<std::int64_t, std::int64_t, double>{table.bytes, table.bytes, 1.0};
    EXPECT_EQ(std::count(outcome.progress.begin(), outcome.progress.end(), full),
              2); // last bytes, then verifying
    EXPECT_EQ(NativePilotAssets::readiness(), Readiness::ready);
    EXPECT_TRUE(streamingRow().downloaded);
    // The flag has to be down once the completion has been delivered, because an install() call
    // made while it is up is ignored.
    EXPECT_FALSE(NativePilotModelInstaller::shared().isRunning());
    auto manifest = platform::parseJson(testing::readBack(NativePilotAssets::manifestURL()).value()).value();
    // The whole object is compared, so an extra key in the manifest fails as well as a missing
    // one. bytes is a number, not a string, which readiness() insists on.
    EXPECT_EQ(manifest, (platform::Json{{"bytes", table.bytes},
                                        {"sha256", table.sha256},
                                        {"source", server.url("/parakeet/model.gguf")}}));
    // Only the owner may read and write the model. The mask drops the special mode bits, leaving
    // the plain permissions to compare.
    EXPECT_EQ(fs::status(NativePilotAssets::modelURL()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_THAT(testing::readBack(Log::filePath()).value_or(""),
                HasSubstr("Native pilot model installed and verified"));
    auto files = NativePilotAssets::workerFiles(NativePilotEngine::parakeet);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->second, NativePilotAssets::modelURL());
}

// A verified model whose manifest cannot be written is not kept: nothing unrecorded stays.
TEST_F(NativePilotModelInstallerTest, AModelThatCannotBeRecordedIsRemoved) {
    server.reply("GET", "/parakeet/model.gguf", Reply(200, model, "application/octet-stream"));
    // A folder with something in it stands at the manifest's path, so no file can be written
    // there. The download and the verification still succeed, and the install fails at the last
    // step.
    fs::create_directories(NativePilotAssets::manifestURL() / "in-the-way");
    auto outcome = install();
    // The caller gets the general text for the failure kind, while the exact cause goes to the log
    // only.
    EXPECT_EQ(outcome.error, DownloadFailure{DownloadFailure::Kind::notPlaced}.text());
    EXPECT_EQ(logLinesStarting("Native pilot model installation failed: could not be moved into place: could "
                               "not record the verified model: ")
                  .size(),
              1u);
    EXPECT_FALSE(fs::exists(NativePilotAssets::modelURL()));
    EXPECT_NE(NativePilotAssets::readiness(), Readiness::ready);
}

TEST_F(NativePilotModelInstallerTest, FailedDownloadsLeaveTheInstalledModelUntouched) {
    server.reply("GET", "/parakeet/model.gguf", Reply(200, model, "application/octet-stream"));
    // Every case below compares with this first install, so the test stops here if it fails.
    ASSERT_EQ(install().error, std::nullopt);
    struct Case {
        std::function<void()> serve;
        DownloadFailure::Kind kind;
        std::string logged;
    };
    std::string corrupt = model;
    // Flipping one bit keeps the length, so the size check passes and only the digest can expose
    // the damage.
    corrupt[10] ^= 1;
    using Kind = DownloadFailure::Kind;
    // The cases cover a body one byte too long, a changed byte, a transfer cut at half its length
    // and an HTTP error. An overlong body is reported as incomplete too, since that kind stands
    // for any wrong size here.
    std::vector<Case> cases = {
        {[&] {
             server.reply("GET", "/parakeet/model.gguf", Reply(200, model + "x", "application/octet-stream"));
         },
         Kind::incomplete, "size"},
        {[&] {
             server.reply("GET", "/parakeet/model.gguf", Reply(200, corrupt, "application/octet-stream"));
         },
         Kind::damaged, "checksum mismatch: expected "},
        {[&] { server.replyCut("GET", "/parakeet/model.gguf", model, model.size() / 2); }, Kind::connection,
         "transfer broke off"},
        {[&] { server.reply("GET", "/parakeet/model.gguf", Reply(404, "gone")); }, Kind::unavailable,
         "refused by the host: HTTP 404, "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        c.serve();
        auto outcome = install();
        EXPECT_EQ(outcome.error, DownloadFailure{c.kind}.text());
        // The logged beginnings differ from case to case, so lines written by earlier cases do not
        // add to the count of one.
        EXPECT_EQ(logLinesStarting("Native pilot model installation failed: " + c.logged).size(), 1u);
        EXPECT_EQ(testing::readBack(NativePilotAssets::modelURL()).value_or(""), model);
        EXPECT_EQ(NativePilotAssets::readiness(), Readiness::ready);
        EXPECT_EQ(Files::list(NativePilotAssets::folderURL())->size(), 2u); // no temporary file left
    }
}

TEST_F(NativePilotModelInstallerTest, ReadinessTrustsOnlyTheExactSizeAndTheManifest) {
    // The files are placed without the installer, so only the rules of readiness() are at work.
    ASSERT_TRUE(Files::createPrivateFolder(NativePilotAssets::folderURL()));
    ASSERT_TRUE(Files::writeAtomically(NativePilotAssets::modelURL(), model));
    EXPECT_EQ(NativePilotAssets::readiness(), Readiness::modelInvalid); // no manifest
    auto manifest = [&](platform::Json json) {
        ASSERT_TRUE(Files::writeAtomically(NativePilotAssets::manifestURL(), json.dump()));
    };
    std::string upper = table.sha256;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    // The number is right but written as a JSON string, and that is not accepted.
    manifest({{"bytes", std::to_string(table.bytes)}, {"sha256", table.sha256}});
    EXPECT_EQ(NativePilotAssets::readiness(), Readiness::modelInvalid);
    // The same digest in capitals is refused: the comparison is exact, and Crypto::sha256Hex gives
    // the form that passes.
    manifest({{"bytes", table.bytes}, {"sha256", upper}});
    EXPECT_EQ(NativePilotAssets::readiness(), Readiness::modelInvalid);
    // Size and digest are enough for the ready state; the source entry that the installer writes
    // is not required.
    manifest({{"bytes", table.bytes}, {"sha256", table.sha256}});
    EXPECT_EQ(NativePilotAssets::readiness(), Readiness::ready);
    // One byte is cut from the model while the manifest stays valid, so the size on disk has to be
    // compared as well.
    ASSERT_TRUE(Files::writeAtomically(NativePilotAssets::modelURL(), model.substr(1)));
    EXPECT_EQ(NativePilotAssets::readiness(), Readiness::modelInvalid);
    // The model is still invalid at this point, yet the missing runtime is reported, so the
    // runtime is judged first.
    fs::remove(NativePilotAssets::runtimeLibraryURL());
    EXPECT_EQ(NativePilotAssets::readiness(), Readiness::runtimeMissing);
    auto outcome = install();
    EXPECT_EQ(outcome.error,
              InterfaceText(TableText{"prefs.nativePilot.runtimeMissing",
                                      "This Marlet build does not contain the streaming runtime."}));
    // The refusal comes before any request is sent, and the shortened model file is left as it
    // was.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(testing::readBack(NativePilotAssets::modelURL()).value_or(""), model.substr(1));
}

TEST_F(NativePilotModelInstallerTest, ASecondInstallWhileOneRunsIsIgnored) {
    // The streamed reply stays open until finish(), which keeps the first install running while
    // the second call is made.
    auto stream = server.stream("GET", "/parakeet/model.gguf", 200, "application/octet-stream");
    bool secondCalled = false;
    bool firstDone = false;
    // The progress callback may be empty. The completion captures a local by reference, which
    // holds because the test waits for it below.
    NativePilotModelInstaller::shared().install({}, [&](std::optional<InterfaceText>) { firstDone = true; });
    EXPECT_TRUE(NativePilotModelInstaller::shared().isRunning());
    // Both callbacks set the flag, so an ignored call must stay silent altogether: it gets neither
    // progress nor an error.
    NativePilotModelInstaller::shared().install(
        [&](std::int64_t, std::int64_t, double) { secondCalled = true; },
        [&](std::optional<InterfaceText>) { secondCalled = true; });
    stream->send(model);
    stream->finish();
    ASSERT_TRUE(testing::runMainUntil([&] { return firstDone; }));
    EXPECT_FALSE(secondCalled);
    EXPECT_EQ(NativePilotAssets::readiness(), Readiness::ready);
}

TEST_F(NativePilotModelInstallerTest, ShippedValuesAndWorkerFilesOfTheOtherEngine) {
    // These constants keep their values although SetUp replaced the artifact in use, so they are
    // checked apart from the table.
    EXPECT_EQ(NativePilotAssets::shippedBytes, 713975456);
    EXPECT_EQ(NativePilotAssets::shippedSHA256,
              "e3880d0aaaaf2c308ea2c35016b2b895c423eb3fda924c1b463d1c19b7f4d32e");
    auto& defaults = platform::Defaults::standard();
    (void)defaults.set("nativePilotLibraryPath", "relative/lib.so");
    (void)defaults.set("nativePilotModelPath", NativePilotAssets::runtimeLibraryURL().string());
    // The model path already names an existing file, here the library itself, so the library path
    // decides the result. The relative path and the absolute path without a file both give
    // nothing.
    EXPECT_EQ(NativePilotAssets::workerFiles(NativePilotEngine::nemotron), std::nullopt);
    (void)defaults.set("nativePilotLibraryPath", (home() / "missing.so").string());
    EXPECT_EQ(NativePilotAssets::workerFiles(NativePilotEngine::nemotron), std::nullopt);
    (void)defaults.set("nativePilotLibraryPath", NativePilotAssets::runtimeLibraryURL().string());
    EXPECT_TRUE(NativePilotAssets::workerFiles(NativePilotEngine::nemotron));
    // The two path settings apply to nemotron only; parakeet still needs its own installed model.
    EXPECT_EQ(NativePilotAssets::workerFiles(NativePilotEngine::parakeet), std::nullopt); // no model yet
}

TEST(DictationProvisioningTest, WhatStillHasToBeDownloaded) {
    using DictationProvisioning::Need;
    struct Case {
        DictationProvisioning::Facts facts;
        Need need;
    };
    // With sherpaEngine set, a ready streaming model or the sherpa files suffice. Otherwise a
    // bundled runtime reduces the need to bridgeWeights, unless sherpaFinalPass is set, which
    // calls for the archive again. Without sherpaEngine only the Whisper file counts, so a ready
    // streaming model alone still leaves whisperModel to fetch.
    for (const auto& c : std::vector<Case>{
             {{.sherpaEngine = true, .streamingModelReady = true}, Need::nothing},
             {{.sherpaEngine = true, .sherpaFilesOnDisk = true}, Need::nothing},
             {{.sherpaEngine = true, .runtimeInBundle = true}, Need::bridgeWeights},
             {{.sherpaEngine = true, .runtimeInBundle = true, .sherpaFinalPass = true}, Need::sherpaArchive},
             {{.sherpaEngine = true}, Need::sherpaArchive},
             {{.whisperFileOnDisk = true}, Need::nothing},
             {{.streamingModelReady = true}, Need::whisperModel}}) {
        EXPECT_EQ(DictationProvisioning::need(c.facts), c.need);
    }
}

} // namespace
} // namespace marlet
