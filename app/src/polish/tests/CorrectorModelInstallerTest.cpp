/*
 * Checks how corrector weights are downloaded, verified, unpacked and swapped in, using tar
 * archives built on the spot and a loopback server in place of the real source. Tests either call
 * install directly on an archive or go through download, whose completion arrives on the main
 * loop, so that loop has to be run until it comes. The fixture begins with an old model in place,
 * and its text shows whether an attempt replaced the model or left it alone. An archive must be
 * written before it is served, because its bytes, size and digest are taken at that moment.
 */
#include "polish/CorrectorModelInstaller.hpp"

#include "models/Downloader.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "polish/CorrectorManager.hpp"
#include "polish/CorrectorModelArtifact.hpp"
#include "polish/PolishSetting.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TarFixture.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Kind = testing::TarEntry::Kind;

// Opened as binary because archives pass through here too. A file that cannot be opened reads as
// an empty string.
std::string readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The old model and the new weights have different contents, so installedText tells at once which
// is in place. Tests of a first download remove the old model themselves.
class CorrectorModelInstallerTest : public testing::InstalledAppTest {
protected:
    CorrectorModelInstallerTest() {
        // An engine that is never started: polish is off.
        fs::create_directories(bundle.path() / "Contents/MacOS");
        // A script with no commands stands for the engine. It needs the execute permission set
        // below to be runnable.
        std::ofstream(bundle.path() / "Contents/MacOS/fixup-daemon") << "#!/bin/sh\n";
        fs::permissions(bundle.path() / "Contents/MacOS/fixup-daemon", fs::perms::owner_all);
        (void)platform::Defaults::standard().set(PolishSetting::enabledKey, false);
        fs::create_directories(installed());
        // Both files are needed: a folder without model.bin or tokenizer.json does not count as
        // corrector weights.
        std::ofstream(installed() / "model.bin") << "old weights";
        std::ofstream(installed() / "tokenizer.json") << "old tokenizer";
    }

    static fs::path models() { return CorrectorManager::weightsFolder().parent_path(); }
    static fs::path installed() { return CorrectorManager::weightsFolder(); }
    // Working folder of an install, beside the weights. Tests check that it is gone after success
    // and after failure alike.
    static fs::path unpack() { return models() / ".fred_ct2_int8.unpack"; }
    // Where the old model waits during the swap. If a run is cut off there, this may be the only
    // copy.
    static fs::path previous() { return models() / ".fred_ct2_int8.old"; }
    fs::path archive() const { return home() / "fred_ct2_int8.tar.gz"; }

    static std::vector<testing::TarEntry> weights(std::string modelBin = "new weights") {
        return {{"fred_ct2_int8", Kind::folder},
                {"fred_ct2_int8/model.bin", Kind::file, std::move(modelBin)},
                {"fred_ct2_int8/tokenizer.json", Kind::file, "new tokenizer"}};
    }
    void writeArchive(const std::vector<testing::TarEntry>& entries) const {
        testing::writeTar(archive(), entries, testing::TarCompression::gzip);
    }
    // Joins both files, for example "old weights|old tokenizer", so a swap that exchanged only one
    // of them would show.
    static std::string installedText() {
        return readWhole(installed() / "model.bin") + "|" + readWhole(installed() / "tokenizer.json");
    }

    // The artifact served by `server`, digest and all.
    void serve(testing::LoopbackServer& server, std::optional<std::string> digest = std::nullopt) const {
        // Reads the archive as it is now; a later writeArchive would change neither the reply nor
        // the expected size and digest.
        const std::string bytes = readWhole(archive());
        server.reply("GET", "/load/fred_ct2_int8.tar.gz", {200, bytes, "application/gzip"});
        CorrectorModelArtifact::useArtifactForTesting(
            {"fred_ct2_int8.tar.gz", "fred_ct2_int8", server.url("/load/fred_ct2_int8.tar.gz"),
             digest.value_or(Downloader::fileSHA256(archive()).value()),
             static_cast<std::int64_t>(bytes.size()), 1});
    }
    // Downloads and installs on the main loop; the completion's answer.
    std::optional<std::string> downloadAndWait() {
        auto& installer = CorrectorModelInstaller::shared();
        bool ended = false;
        std::optional<std::string> failure;
        // The completion writes to locals by reference, so the loop below has to run until it has
        // been called.
        installer.download(nullptr, [&](std::optional<std::string> answer) {
            failure = std::move(answer);
            ended = true;
        });
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. After a timeout the answer is nullopt, which looks like
        // success, but the test is already marked as failed.
        EXPECT_TRUE(testing::runMainUntil([&] { return ended; }));
        return failure;
    }
};

TEST_F(CorrectorModelInstallerTest, AGoodArchiveReplacesTheModelAndLeavesNothingBehind) {
    writeArchive(weights());
    EXPECT_EQ(CorrectorModelInstaller::install(archive(), models()), std::nullopt);
    EXPECT_EQ(installedText(), "new weights|new tokenizer");
    EXPECT_FALSE(fs::exists(unpack()));
    EXPECT_FALSE(fs::exists(previous()));
}

TEST_F(CorrectorModelInstallerTest, ABadArchiveLeavesTheModelByteForByte) {
    // An empty failure text means the archive must be refused at unpacking, where only part of the
    // message is compared. The other cases unpack well and fail on the check for the two required
    // files.
    const struct {
        std::string_view name;
        std::vector<testing::TarEntry> entries;
        std::string failure;
    } cases[] = {
        {"no tokenizer",
         {{"fred_ct2_int8", Kind::folder}, {"fred_ct2_int8/model.bin", Kind::file, "w"}},
         "archive has no tokenizer.json — these are not corrector weights"},
        {"no model",
         {{"fred_ct2_int8", Kind::folder}, {"fred_ct2_int8/tokenizer.json", Kind::file, "t"}},
         "archive has no model.bin — these are not corrector weights"},
        {"wrong folder",
         {{"other", Kind::folder}, {"other/model.bin", Kind::file, "w"}},
         "archive has no model.bin — these are not corrector weights"},
        {"parent member", {{"fred_ct2_int8/../../escaped", Kind::file, "x"}}, ""},
        {"absolute member", {{(home() / "escaped").string(), Kind::file, "x"}}, ""},
        {"link",
         {{"fred_ct2_int8", Kind::folder},
          {"fred_ct2_int8/model.bin", Kind::symbolicLink, "", "/etc/passwd"}},
         ""},
    };
    // The cases share one installed model, so each must leave it untouched for the next to start
    // from the same state.
    for (const auto& c : cases) {
        writeArchive(c.entries);
        const auto failure = CorrectorModelInstaller::install(archive(), models());
        ASSERT_TRUE(failure) << c.name;
        if (!c.failure.empty()) {
            EXPECT_EQ(*failure, c.failure) << c.name;
        } else {
            EXPECT_THAT(*failure, HasSubstr("not unpacked")) << c.name;
        }
        EXPECT_EQ(installedText(), "old weights|old tokenizer") << c.name;
        EXPECT_FALSE(fs::exists(unpack())) << c.name;
        // The absolute member names this very path; its absence shows that nothing was written
        // there.
        EXPECT_FALSE(fs::exists(home() / "escaped")) << c.name;
    }

    // Starts with the two signature bytes of gzip and goes on with plain text, so it fails in
    // decompression rather than over a member's name or type.
    std::ofstream(archive(), std::ios::binary) << "\x1f\x8b not really gzip";
    EXPECT_THAT(CorrectorModelInstaller::install(archive(), models()),
                ::testing::Optional(HasSubstr("did not unpack")));
    EXPECT_EQ(installedText(), "old weights|old tokenizer");
    EXPECT_FALSE(fs::exists(unpack()));
}

TEST_F(CorrectorModelInstallerTest, ASwapCutOffBetweenItsMovesIsRecovered) {
    // Recreates the state between the two moves of a swap: the old model is already set aside and
    // the new one is not yet in place.
    fs::rename(installed(), previous());
    // An archive with only the folder makes this install fail. What is installed afterwards can
    // therefore only be the recovered old model.
    writeArchive({{"fred_ct2_int8", Kind::folder}});
    // install returns the failure text, so true here means that it was refused.
    EXPECT_TRUE(CorrectorModelInstaller::install(archive(), models()));
    EXPECT_EQ(installedText(), "old weights|old tokenizer") << "the only model is not deleted";
    EXPECT_FALSE(fs::exists(previous()));
    EXPECT_THAT(logLinesStarting("corrector: the previous model"),
                ElementsAre("corrector: the previous model was put back after an interrupted swap"));
}

TEST_F(CorrectorModelInstallerTest, ADownloadInstallsTheArchiveAndAsksForTheServer) {
    // With no old model left, the text checked below can only come from the download.
    fs::remove_all(installed());
    writeArchive(weights());
    testing::LoopbackServer server;
    serve(server);
    EXPECT_EQ(downloadAndWait(), std::nullopt);
    EXPECT_EQ(installedText(), "new weights|new tokenizer");
    // The downloaded archive is deleted once unpacked, so it does not take up space beside the
    // weights.
    EXPECT_FALSE(fs::exists(models() / "fred_ct2_int8.tar.gz"));
    EXPECT_FALSE(fs::exists(unpack()));
    EXPECT_FALSE(CorrectorModelInstaller::shared().isRunning());
    EXPECT_EQ(CorrectorModelInstaller::shared().lastFailure(), std::nullopt);
    EXPECT_THAT(
        logLinesStarting("corrector: weights in place"),
        ElementsAre("corrector: weights in place (" + installed().string() + ") — starting the sidecar"));
}

TEST_F(CorrectorModelInstallerTest, WhileTheWeightsDownloadTheNoteSaysHowFarAndTheServerStartsOnceTheyAreIn) {
    (void)platform::Defaults::standard().set(PolishSetting::enabledKey, true);
    // Both conditions for a start are now set up: polish is on, and the weights are missing until
    // the download ends.
    fs::remove_all(installed());
    writeArchive(weights(testing::LoopbackServer::generated(0, 4000)));
    const std::string bytes = readWhole(archive());
    testing::LoopbackServer server;
    // The full size is announced at once while the body is sent in parts, which holds the download
    // at a known point.
    auto stream = server.stream("GET", "/load/fred_ct2_int8.tar.gz", 200, "application/gzip", bytes.size());
    CorrectorModelArtifact::useArtifactForTesting(
        {"fred_ct2_int8.tar.gz", "fred_ct2_int8", server.url("/load/fred_ct2_int8.tar.gz"),
         Downloader::fileSHA256(archive()).value(), static_cast<std::int64_t>(bytes.size()), 1});
    auto& installer = CorrectorModelInstaller::shared();
    bool ended = false;
    installer.download(nullptr, [&](std::optional<std::string>) { ended = true; });
    // Between 42 and 43 hundredths of the archive.
    const std::size_t part = bytes.size() * 425 / 1000;
    stream->send(bytes.substr(0, part));
    // The bytes arrive asynchronously, so the note is read only after the installer has counted
    // some of them.
    ASSERT_TRUE(testing::runMainUntil([&] { return installer.progress() > 0; }));
    EXPECT_TRUE(installer.isRunning());
    EXPECT_EQ(CorrectorManager::shared().noteText().resolved(), "Загружаю модель знаков: 42%");

    stream->send(bytes.substr(part));
    stream->finish();
    ASSERT_TRUE(testing::runMainUntil([&] { return ended; }));
    EXPECT_FALSE(installer.isRunning());
    // The start is waited for separately, as it need not have been logged by the time the
    // completion runs.
    EXPECT_TRUE(testing::runMainUntil([&] { return !logLinesStarting("fixup-daemon start").empty(); }))
        << "the weights in place, the server is started";
    EXPECT_THAT(logLinesStarting("fixup-daemon start"),
                ElementsAre(HasSubstr("model " + installed().string())));
    // This fixture has no stop of its own, and the shared manager would carry the started process
    // into later tests.
    CorrectorManager::shared().stop();
}

TEST_F(CorrectorModelInstallerTest, TheMainLoopTurnsWhileTheArchiveUnpacks) {
    fs::remove_all(installed());
    // Enough zeros that unpacking takes many turns of the main loop, in a small archive.
    writeArchive(weights(std::string(std::size_t{32} << 20, '\0')));
    testing::LoopbackServer server;
    serve(server);
    auto& installer = CorrectorModelInstaller::shared();
    bool ended = false;
    bool sawUnpacking = false;
    installer.download(nullptr, [&](std::optional<std::string>) { ended = true; });
    ASSERT_TRUE(testing::runMainUntil(
        [&] {
            // Remembers a single sighting, because the folder is gone again by the end. Had the
            // unpacking blocked the main thread, this condition would not have run while the
            // folder existed.
            sawUnpacking = sawUnpacking || (installer.isRunning() && fs::exists(unpack()));
            return ended;
        },
        60));
    EXPECT_TRUE(sawUnpacking) << "the main thread ran while the archive was being unpacked";
    // 32 << 20 is 33,554,432 bytes: the whole file has to arrive, not just the folder.
    EXPECT_EQ(fs::file_size(installed() / "model.bin"), std::size_t{32} << 20);
}

TEST_F(CorrectorModelInstallerTest, FailedDownloadsLeaveTheModelAndSayWhy) {
    writeArchive(weights());
    testing::LoopbackServer server;
    // A digest of the right length that is not the archive's: the download itself succeeds and the
    // comparison refuses it.
    serve(server, std::string(64, '0'));
    const auto wrongDigest = downloadAndWait();
    ASSERT_TRUE(wrongDigest);
    // The completion's answer and the stored failure must agree, since the note is built from
    // state and not from the completion.
    EXPECT_EQ(CorrectorModelInstaller::shared().lastFailure(), wrongDigest);
    EXPECT_EQ(installedText(), "old weights|old tokenizer");
    EXPECT_EQ(CorrectorManager::shared().noteText().resolved(),
              "Корректор знаков не отвечает. Попробуйте ещё раз чуть позже.")
        << "the weights are still there";

    // The server has no reply set for this path, so this time the transfer fails before any digest
    // is compared.
    CorrectorModelArtifact::useArtifactForTesting({"fred_ct2_int8.tar.gz", "fred_ct2_int8",
                                                   server.url("/load/missing.tar.gz"), std::string(64, '0'),
                                                   10, 1});
    const auto missing = downloadAndWait();
    ASSERT_TRUE(missing);
    EXPECT_EQ(installedText(), "old weights|old tokenizer");
    // One line for the wrong digest and one for the missing archive.
    EXPECT_EQ(logLinesStarting("corrector: weights did not download — ").size(), 2u);

    // The last failure is still stored, but the note speaks of it only now: while old weights
    // exist, the failed download is not what keeps the corrector from working.
    fs::remove_all(installed());
    EXPECT_EQ(CorrectorManager::shared().noteText().resolved(),
              "Не удалось загрузить модель знаков. Проверьте соединение и попробуйте ещё раз.");
}

TEST_F(CorrectorModelInstallerTest, WithoutASourceNothingIsDownloaded) {
    fs::remove_all(installed());
    auto& installer = CorrectorModelInstaller::shared();
    // No artifact is set in this test. The second call checks that the explanation is not
    // repeated.
    installer.ensureWeights("punctuation layer enabled");
    installer.ensureWeights("punctuation layer enabled");
    EXPECT_FALSE(installer.isRunning());
    EXPECT_THAT(logLinesStarting("corrector: "),
                ElementsAre("corrector: weights needed (punctuation layer enabled), but this build has no "
                            "source for them (artifact URL not set), so the corrector sets no punctuation in "
                            "this build"))
        << "said once a run, without announcing a download";
}

TEST_F(CorrectorModelInstallerTest, WithASourceTheMissingWeightsAreAnnouncedAndDownloadedOnce) {
    fs::remove_all(installed());
    writeArchive(weights());
    testing::LoopbackServer server;
    serve(server);
    const std::string missing = "corrector: engine present, no weights (" + installed().string() +
                                ") — punctuation will appear after the model downloads";
    EXPECT_EQ(CorrectorManager::shared().noteText().resolved(), "Знаки появятся после загрузки модели")
        << "with a source, the note promises the download";
    CorrectorManager::shared().prepare(true);
    // Comes while the first download is under way, so it must not start another.
    CorrectorManager::shared().prepare(true);
    ASSERT_TRUE(testing::runMainUntil(
        [&] { return !logLinesStarting("corrector: weights in place (").empty(); }, 30));
    EXPECT_EQ(installedText(), "new weights|new tokenizer");
    // The order matters. The second missing-weights line follows "downloading weights", which
    // shows that the first prepare had already started the download when the second was called.
    EXPECT_THAT(
        logLinesStarting("corrector: "),
        ElementsAre(missing,
                    HasSubstr("corrector: weights needed (punctuation layer enabled) - downloading, "),
                    HasSubstr("corrector: downloading weights ("), missing,
                    HasSubstr("corrector: weights in place (")))
        << "each prepare tells the missing weights; the download is announced and started once";
}

} // namespace
} // namespace marlet
