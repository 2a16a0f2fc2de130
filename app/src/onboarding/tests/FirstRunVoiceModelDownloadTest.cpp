// The first-run model against the stand-in model host: each road from nothing on disk to a model
// that answers, and the ways a download fails on the way.
#include "models/NativePilotAssets.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/tests/CatalogueEntry.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/ServerManager.hpp"
#include "recognition/SherpaEngine.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/DownloadStandIn.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TarFixture.hpp"

#include <filesystem>
#include <gmock/gmock.h>

#if defined(DOWNLOAD_SERVER_PATH) && defined(WHISPER_SERVER_PATH) && defined(MARLET_WORKER_PATH) &&          \
    defined(SHERPA_LIBRARY)
#include "recognition/tests/NativePilotBundle.hpp"
#include "standins/sherpa/src/ToneParakeetFolder.hpp"

namespace marlet {
namespace {

namespace fs = std::filesystem;
using Phase = VoiceModelPreparationPhase;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each path starts with a slash because url() puts it straight after the port number.
constexpr const char* whisperPath = "/whisper/model.bin";
// Must match the place under the host's root where packParakeetArchive() writes its tar. That file
// is put there directly and not through serve().
constexpr const char* archivePath = "/parakeet/model.tar.gz";
// Used twice by serveStreamingWeights(): as the artifact's path and as the path the host serves,
// so the two cannot drift apart.
constexpr const char* weightsPath = "/parakeet/weights.gguf";

// Runs the live first-run model against a local host, with an installed app's bundle and home
// folder around it. The order of the members matters: url() needs the host's port, the whisper
// entry needs the model's bytes for its digest, and the catalogue copies both entries.
class FirstRunVoiceModelDownloadTest : public testing::InstalledAppTest {
protected:
    testing::DownloadStandIn host{DOWNLOAD_SERVER_PATH, home() / "host"};
    const fs::path models = home() / ".whisper-models";
    // A file that cannot be read becomes an empty string here, so the whisper test asserts that it
    // has content before it trusts any comparison with it.
    std::string whisperModel =
        testing::readBack(fs::path(MARLET_TONE_MODELS_DIR) / "whisper-models/ggml-large-v3-turbo-q5_0.bin")
            .value_or("");
    // The digest is taken from the same bytes the constructor serves, so an undisturbed download
    // passes the check.
    ModelChoice whisper =
        testing::catalogueEntry("whisper-large-v3-turbo", "ggml-large-v3-turbo-q5_0.bin", ASREngine::whisper,
                                url(whisperPath), platform::Crypto::sha256Hex(whisperModel));
    // Carries no archive digest. packParakeetArchive() fills in the digests of the single members
    // instead.
    ModelChoice parakeet =
        testing::catalogueEntry("parakeet-tdt-v3", "parakeet-tdt-v3", ASREngine::sherpa, url(archivePath));
    // Holds copies. A change to whisper or parakeet reaches the model only after the catalogue is
    // assigned again, as packParakeetArchive() and the failure cases do.
    std::vector<ModelChoice> catalogue{whisper, parakeet};
    std::vector<Phase> phases;
    std::shared_ptr<FirstRunVoiceModel> model;
    // Declared after phases and model, so it is destroyed before either of them.
    platform::ui::Subscription following;

    // Starts from the live effects and replaces just the catalogue and the size limit, so
    // downloading, checking, unpacking and starting a recogniser are the real ones.
    FirstRunVoiceModelDownloadTest() {
        auto effects = FirstRunVoiceModel::Effects::live();
        // Reads the member at each call, which lets a test change the catalogue after the model
        // has been built.
        effects.catalogue = [this] { return catalogue; };
        effects.minimumBytes = 1; // the stand-in models are small
        model = std::make_shared<FirstRunVoiceModel>(std::move(effects));
        following = model->observePhase([this](Phase phase) { phases.push_back(phase); });
        host.serve(whisperPath, whisperModel);
    }

    // The recognisers the model started go before the platform does.
    void TearDown() override {
        NativePilot::shared().shutDownWorker(false);
        ServerManager::shared().stopAtQuit();
        InstalledAppTest::TearDown();
    }

    // An empty path gives the bare host address, which serveStreamingWeights() stores as the model
    // host.
    std::string url(const char* path) const {
        return "http://127.0.0.1:" + std::to_string(host.port()) + path;
    }

    // True for a failure as well as for success, so callers must still check which phase was
    // reached. A ready or failed phase left from an earlier run also counts as settled.
    bool settles() {
        return testing::advanceClockUntil(
            clock, [this] { return model->phase() == Phase::ready || model->phase() == Phase::failed; });
    }
    // Reads the stored flag and not the model's state, because the flag is what outlives the
    // process.
    bool requested() const {
        return OnboardingMilestones::isSet(platform::Defaults::standard(), FirstRunVoiceModel::requestedKey);
    }
    // What the models folder holds.
    std::vector<std::string> modelFolder() const {
        std::vector<std::string> names;
        // A folder that was never made counts as empty, where iterating over it would throw.
        if (fs::is_directory(models)) {
            for (const auto& entry : fs::directory_iterator(models)) {
                names.push_back(entry.path().filename().string());
            }
        }
        // The iteration order of a directory is unspecified, so the names are sorted before tests
        // compare them in order.
        std::ranges::sort(names);
        return names;
    }

    // The stand-in Parakeet model as its archive is packed, its members' digests in the entry.
    void packParakeetArchive() {
        const fs::path folder = home() / "packed";
        fs::create_directories(folder);
        ASSERT_TRUE(standins::sherpa::ToneParakeetFolder::write(folder.string()));
        // The folder inside the archive has a longer name than the entry's own "parakeet-tdt-v3".
        // The files must still end up under the entry's name, which the archive test checks.
        std::vector<testing::TarEntry> entries{
            {"sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8", testing::TarEntry::Kind::folder}};
        // Cleared so that the entry lists just the members packed below, each with the digest of
        // the very bytes that go into the tar.
        parakeet.files.clear();
        for (const auto name : SherpaEngine::requiredFiles) {
            const std::string bytes = testing::readBack(folder / name).value();
            parakeet.files.emplace_back(name, platform::Crypto::sha256Hex(bytes));
            entries.push_back({"sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8/" + std::string(name),
                               testing::TarEntry::Kind::file, bytes});
        }
        fs::create_directories(host.root() / "parakeet");
        testing::writeTar(host.root() / "parakeet/model.tar.gz", entries, testing::TarCompression::gzip);
        // The catalogue still holds the parakeet entry without member digests, so it is built
        // again.
        catalogue = {whisper, parakeet};
    }
    // The streaming runtime and the worker in the bundle, and its weights on the host.
    std::string serveStreamingWeights() {
        // With the worker and the runtime in the bundle, the weights are the one part left to
        // fetch, and readiness becomes modelMissing.
        testing::installWorkerHelper(bundle.path(), MARLET_WORKER_PATH);
        fs::create_directories(bundle.path() / "Contents/Frameworks");
        // The Frameworks folder must exist before this line, since creating a link does not create
        // its parents.
        fs::create_directory_symlink(MARLET_NATIVE_PILOT_DIR,
                                     bundle.path() / "Contents/Frameworks/NativePilot");
        const std::string weights =
            testing::readBack(fs::path(MARLET_TONE_MODELS_DIR) / "parakeet-q8.gguf").value_or("");
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_FALSE(weights.empty());
        // Digest and size come from the bytes served below, so the check passes and the test can
        // compare the byte counts exactly.
        NativePilotAssets::useArtifactForTesting({weightsPath, platform::Crypto::sha256Hex(weights),
                                                  static_cast<std::int64_t>(weights.size()), 1});
        host.serve(weightsPath, weights);
        EXPECT_TRUE(platform::Defaults::standard().set(NativePilotAssets::modelHostKey, url("")));
        return weights;
    }
};

TEST_F(FirstRunVoiceModelDownloadTest, TheStreamingWeightsLandAndTheWorkerAnswers) {
    ASSERT_GT(host.port(), 0) << host.program().standardError();
    const std::string weights = serveStreamingWeights();
    // Guards the setup: if the runtime or the worker were not found, the model could take another
    // road and the checks below would say nothing about the weights.
    ASSERT_EQ(NativePilotAssets::readiness(), NativePilotAssetReadiness::modelMissing);

    EXPECT_TRUE(model->needsDownloadConsent());
    model->requestPreparation(false);
    // Known as soon as the request is made, because the artifact states its size. A whisper entry
    // has none and must wait for the server's answer.
    EXPECT_EQ(model->expectedBytes(), static_cast<std::int64_t>(weights.size()));
    ASSERT_TRUE(settles()) << ::testing::PrintToString(logLines());
    // The whole list in order, so a skipped, repeated or additional phase fails the test.
    EXPECT_THAT(phases, ElementsAre(Phase::downloading, Phase::verifying, Phase::loading, Phase::ready))
        << model->errorText().resolved();
    EXPECT_EQ(model->receivedBytes(), static_cast<std::int64_t>(weights.size()));
    EXPECT_EQ(NativePilotAssets::readiness(), NativePilotAssetReadiness::ready);
    EXPECT_FALSE(requested()) << "a ready model clears the request";
    EXPECT_FALSE(model->isPending());
}

// A host that pauses between its pieces, as one does on a loaded machine, is not outrun by the
// download's limit on silence: the clock runs no faster than real time while the answer comes.
TEST_F(FirstRunVoiceModelDownloadTest, AHostThatPausesBetweenPiecesIsNotOutrunByTheLimitOnSilence) {
    ASSERT_GT(host.port(), 0) << host.program().standardError();
    (void)serveStreamingWeights();
    // Pieces of 200 bytes with 400 ms between them: 1000 bytes would make five pieces and spend
    // about 1.6 s in pauses.
    host.script({{weightsPath, {{"throttle", {{"bytes", 200}, {"milliseconds", 400}}}}}});
    model->requestPreparation(false);
    ASSERT_TRUE(settles()) << ::testing::PrintToString(logLines());
    EXPECT_THAT(phases, ElementsAre(Phase::downloading, Phase::verifying, Phase::loading, Phase::ready))
        << model->errorText().resolved();
}

// The whisper road: a single file is fetched, checked against the entry's digest and then opened
// by a server process from the bundle.
TEST_F(FirstRunVoiceModelDownloadTest, AWhisperFileLandsAndItsServerAnswers) {
    ASSERT_GT(host.port(), 0) << host.program().standardError();
    ASSERT_FALSE(whisperModel.empty());
    fs::create_directories(bundle.path() / "Contents/MacOS");
    fs::create_symlink(WHISPER_SERVER_PATH, bundle.path() / "Contents/MacOS/whisper-server");
    // Stored before the request, because requestPreparation(true) keeps the selected model while
    // false would switch to Parakeet.
    ModelChoice::storeSelectedID(whisper.id);
    model->requestPreparation(true);
    EXPECT_EQ(model->expectedBytes(), 0) << "not known before the server answers";
    ASSERT_TRUE(settles()) << ::testing::PrintToString(logLines());
    EXPECT_EQ(model->expectedBytes(), static_cast<std::int64_t>(whisperModel.size()));
    EXPECT_THAT(phases, ElementsAre(Phase::downloading, Phase::verifying, Phase::loading, Phase::ready))
        << model->errorText().resolved();
    EXPECT_EQ(testing::readBack(models / whisper.filename), whisperModel);
    EXPECT_EQ(ModelChoice::selectedID(), whisper.id);
    EXPECT_FALSE(requested());
}

// The archive road: neither the streaming runtime nor the worker is put in the bundle, so the
// model falls to the Sherpa library linked here and to its packed folder.
TEST_F(FirstRunVoiceModelDownloadTest, AParakeetArchiveUnpacksAndTheInProcessRecogniserAnswers) {
    ASSERT_GT(host.port(), 0) << host.program().standardError();
    fs::create_directories(bundle.path() / "Contents/Frameworks");
    fs::create_symlink(SHERPA_LIBRARY, bundle.path() / "Contents/Frameworks" / SherpaEngine::libraryName);
    packParakeetArchive();
    EXPECT_FALSE(model->needsDownloadConsent()) << "no streaming runtime in this build: the archive";
    model->requestPreparation(false);
    ASSERT_TRUE(settles()) << ::testing::PrintToString(logLines());
    EXPECT_THAT(phases, ElementsAre(Phase::downloading, Phase::verifying, Phase::loading, Phase::ready))
        << model->errorText().resolved();
    EXPECT_TRUE(SherpaEngine::filesPresent((models / "parakeet-tdt-v3").string()));
    EXPECT_THAT(modelFolder(), ElementsAre("parakeet-tdt-v3")) << "the partial archive is gone";
}

// Every failure: its text, nothing at the destination, no partial file, the request kept for the
// next launch.
TEST_F(FirstRunVoiceModelDownloadTest, AFailedDownloadLeavesNothingBehindAndKeepsTheRequest) {
    ASSERT_GT(host.port(), 0) << host.program().standardError();
    const std::size_t size = whisperModel.size();
    using Failure = DownloadFailure::Kind;
    // One way to fail: the rule disturbs the host's answer, the digest is what the entry expects,
    // and told is the kind whose text the person must see.
    struct Case {
        const char* name;
        nlohmann::json rule;
        std::string digest;
        Failure told;
    };
    // As long as a SHA-256 digest in hex, so it is well formed and fails only by not matching.
    const std::string wrong(64, 'a');
    // The first three keep the right digest, so the transfer itself is what fails. The last has an
    // empty rule, so the file arrives whole and the digest check is what fails. For a model of
    // 1000 bytes, the first case would announce 2000 and the second would stop after 500.
    const Case cases[] = {
        {"a length that lies", {{"contentLength", size * 2}}, whisper.sha256, Failure::connection},
        {"cut at half", {{"cutAfter", size / 2}}, whisper.sha256, Failure::connection},
        {"not found", {{"status", 404}}, whisper.sha256, Failure::unavailable},
        {"another digest", nlohmann::json::object(), wrong, Failure::damaged},
    };
    ModelChoice::storeSelectedID(whisper.id);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.script({{whisperPath, c.rule}});
        // The digest goes into the entry first and the entry into the catalogue after it, since
        // the model sees the catalogue's copy.
        whisper.sha256 = c.digest;
        catalogue = {whisper, parakeet};
        // Without this, the downloading phase of an earlier case would satisfy the check below.
        phases.clear();
        // No requestPreparation() comes before it, so the request found standing below is there
        // through retry() alone.
        model->retry();
        ASSERT_TRUE(settles());
        // Looks for the one phase the cases share, because they fail at different points and need
        // not pass through the same list.
        EXPECT_THAT(phases, ::testing::Contains(Phase::downloading));
        EXPECT_EQ(model->phase(), Phase::failed);
        EXPECT_EQ(model->errorText(), DownloadFailure{c.told}.text());
        EXPECT_EQ(model->downloader(), nullptr);
        EXPECT_THAT(modelFolder(), IsEmpty());
        EXPECT_TRUE(requested());
    }
}

TEST_F(FirstRunVoiceModelDownloadTest, ACancelledDownloadFailsAskingToTryAgain) {
    ASSERT_GT(host.port(), 0) << host.program().standardError();
    // The host stops after a first piece, so the download is still in flight when it is cancelled,
    // however slowly the test gets there; a throttled one could end first on a loaded machine.
    host.script({{whisperPath, {{"stallAfter", 32}}}});
    ModelChoice::storeSelectedID(whisper.id);
    model->requestPreparation(true);
    // Waiting for the first bytes makes sure that a downloader exists and is at work before the
    // test takes hold of it.
    ASSERT_TRUE(testing::advanceClockUntil(clock, [this] { return model->receivedBytes() > 0; }));
    // Kept to compare with after run(): the same pointer shows that no second download replaced
    // the first.
    const auto downloader = model->downloader();
    ASSERT_NE(downloader, nullptr);
    model->run();
    EXPECT_EQ(model->downloader(), downloader) << "a run while a download is in flight changes nothing";
    EXPECT_EQ(model->phase(), Phase::downloading);
    downloader->cancel();
    ASSERT_TRUE(settles());
    EXPECT_EQ(model->phase(), Phase::failed);
    // A cancelled download is told with the text that asks to check the connection and try again.
    EXPECT_EQ(model->errorText().resolved(), "Проверьте подключение и попробуйте ещё раз.");
    // The partial file goes on the downloader's queue, beside the failure told on the main one.
    EXPECT_TRUE(testing::advanceClockUntil(clock, [this] { return modelFolder().empty(); }))
        << ::testing::PrintToString(modelFolder());
    // Cancelling ends this attempt but not the wish for a model, so the next launch can resume it.
    EXPECT_TRUE(requested());
}

TEST_F(FirstRunVoiceModelDownloadTest, AFileInPlaceOfTheModelsFolderFailsWithWhyTheFolderCannotBeMade) {
    // A plain file takes the path of the models folder, so the folder cannot be created.
    ASSERT_TRUE(platform::Files::writeAtomically(models, "not a folder"));
    ModelChoice::storeSelectedID(whisper.id);
    model->requestPreparation(true);
    // Checked without settles(), because this failure comes within the call itself, before any
    // download starts.
    EXPECT_EQ(model->phase(), Phase::failed);
    EXPECT_EQ(model->errorText(), DownloadFailure{DownloadFailure::Kind::notSaved}.text());
    EXPECT_EQ(logLinesStarting("first-run model: could not be saved: ").size(), 1u) << "the log names why";
    EXPECT_EQ(model->downloader(), nullptr);
    EXPECT_TRUE(requested());
}

} // namespace
} // namespace marlet
#endif
