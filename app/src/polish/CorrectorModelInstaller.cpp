/*
 * Fetches the archive of correction weights and turns it into the folder the correction server
 * loads. ensureWeights() is the automatic entry and leads into download(), whose downloader
 * reports to finish(). A good download is unpacked by install() on a utility queue, then settle()
 * runs on the main queue; a failed one goes straight to settle(). settle() records the result,
 * starts the server on success and calls the completion. lock_ guards the state and is released
 * before callbacks or other methods that take it are called.
 */
#include "polish/CorrectorModelInstaller.hpp"

#include "common/ByteCount.hpp"
#include "common/Log.hpp"
#include "models/Downloader.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/SystemPrograms.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "polish/CorrectorManager.hpp"
#include "polish/CorrectorModelArtifact.hpp"
#include "recognition/ModelArchiveListing.hpp"
#include "recognition/ServerManager.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <sys/stat.h>
#include <system_error>

namespace marlet {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view noSource = "no source for corrector weights: artifact URL not set in the build";
// No file of the weights comes near this; a member above it is not unpacked.
constexpr std::uint64_t weightsMemberCap = std::uint64_t{4} << 30;
// The same two names CorrectorManager::weightsPresent() looks for, so an archive that passes
// install() also counts as present weights there.
constexpr std::array<std::string_view, 2> weightsFiles{"model.bin", "tokenizer.json"};

std::string archiveSize(const CorrectorModelArtifact& artifact) {
    return formatByteCount(artifact.bytes, 3);
}

// lstat does not follow links, so a symbolic link named "model.bin" is refused, as is a folder of
// that name.
bool isWeightsFile(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Looks at the entry itself, so a dangling link counts as there and is moved aside like any other
// entry.
bool isThere(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// A downloader's message may run over lines; a log line may not.
std::string onOneLine(std::string text) {
    std::ranges::replace(text, '\n', ' ');
    return text;
}

void removeTree(const fs::path& path) {
    (void)platform::Files::removeAll(path);
}

// Lists the archive first and runs tar only when the listing passes. On failure the caller removes
// whatever was already unpacked.
std::optional<std::string> unpackInto(const fs::path& archive, const fs::path& unpack,
                                      const fs::path& modelsFolder) {
    const auto listing = ModelArchiveListing::read(archive);
    if (!listing) {
        return listing.error().kind == ModelArchiveListing::Failure::Kind::launch
                   ? "could not start unpacking: " + listing.error().description
                   : std::string("archive did not unpack: tar could not list it");
    }
    const auto freeSpace = platform::Files::freeSpace(modelsFolder);
    // Unknown free space counts as a refusal. The listing is also checked against the 4 GiB limit
    // for a single member.
    if (!freeSpace || !listing->safeToUnpack(weightsMemberCap, *freeSpace)) {
        return "archive holds a link, a special file, an absolute or \"..\" name, or more than the disk "
               "holds — not unpacked";
    }
    platform::Process::Options tar;
    tar.executable = platform::SystemPrograms::tar().string();
    tar.arguments = {"-xzf", archive.string(), "-C", unpack.string()};
    tar.environment = platform::Environment::current().all();
    tar.standardOutput = platform::Process::Stdio::inherit();
    tar.standardError = platform::Process::Stdio::pipe();
    auto launched = platform::Process::launch(tar);
    if (!launched) {
        return "could not start unpacking: " + launched.error().message();
    }
    // The pipe is drained before the wait: if tar filled it while nobody read, tar would block and
    // the wait would not end.
    const auto read = launched->error.readToEnd();
    // Text that is not valid UTF-8 is dropped; the message then carries just the tar status.
    const std::string errors = read && platform::Text::isValidUtf8(*read) ? *read : std::string();
    const auto ended = launched->process->waitUntilExit();
    // Both conditions matter: a tar ended by a signal has not exited normally, whatever its status
    // number says.
    if (ended.reason != platform::Process::Termination::Reason::exit || ended.status != 0) {
        return "archive did not unpack (tar " + std::to_string(ended.status) +
               "): " + std::string(platform::Text::trimmed(errors));
    }
    return std::nullopt;
}

} // namespace

CorrectorModelInstaller& CorrectorModelInstaller::shared() {
    return platform::Platform::current().shared<CorrectorModelInstaller>();
}

void CorrectorModelInstaller::ensureWeights(std::string_view reason) {
    {
        std::lock_guard guard(lock_);
        // A recorded failure stops the automatic path; only a direct download() call tries again.
        if (running_ || lastFailure_ || autoTried_ || CorrectorManager::weightsPresent()) {
            return;
        }
        // Set before the source is checked, so a build without one logs its line a single time.
        // The lock ends with this block because download() takes the same non-recursive mutex.
        autoTried_ = true;
    }
    const auto artifact = CorrectorModelArtifact::current();
    // A build without an address for the weights says so once instead of announcing a download.
    if (!artifact.hasSource()) {
        Log::write(
            "corrector: weights needed (" + std::string(reason) +
            "), but this build has no source for them (artifact URL not set), so the corrector sets no "
            "punctuation in this build");
        return;
    }
    Log::write("corrector: weights needed (" + std::string(reason) + ") - downloading, " +
               archiveSize(artifact));
    download(nullptr, nullptr);
}

void CorrectorModelInstaller::download(Progress progress, Completion completion) {
    const auto artifact = CorrectorModelArtifact::current();
    {
        std::lock_guard guard(lock_);
        // running_ stays true until settle(), so unpacking counts as a running download too.
        if (running_) {
            Log::write("corrector: weights download already running — not starting a second one");
            return;
        }
    }
    if (!artifact.hasSource()) {
        Log::write("corrector: " + std::string(noSource));
        if (completion) {
            completion(std::string(noSource));
        }
        return;
    }
    const fs::path models = fs::path(ServerManager::shared().modelsDir());
    (void)platform::Files::createPrivateFolder(models);
    const fs::path destination = models / artifact.filename;
    // The member set below shares ownership, so the downloader outlives this method.
    auto downloader = std::make_shared<Downloader>();
    {
        std::lock_guard guard(lock_);
        // The state is set before start(), so a callback finds it ready. Clearing the last failure
        // makes the corrector's note show progress during a retry.
        running_ = true;
        progress_ = 0;
        lastFailure_.reset();
        downloader_ = downloader;
    }
    Log::write("corrector: downloading weights (" + archiveSize(artifact) + ") to " + models.string());
    downloader->onProgress = [this, progress](std::int64_t written, std::int64_t expected, double fraction) {
        {
            std::lock_guard guard(lock_);
            progress_ = fraction;
        }
        // Called outside the lock, so the callback may itself ask for progress() or isRunning()
        // without deadlocking.
        if (progress) {
            progress(written, expected, fraction);
        }
    };
    downloader->onDone = [this, completion](bool ok, std::optional<DownloadFailure> failure) {
        finish(ok, failure ? std::optional(failure->logLine()) : std::nullopt, completion);
    };
    downloader->start(artifact.url, destination, artifact.sha256, artifact.minimumBytes);
}

void CorrectorModelInstaller::finish(bool ok, std::optional<std::string> message,
                                     const Completion& completion) {
    const auto artifact = CorrectorModelArtifact::current();
    const fs::path models = ServerManager::shared().modelsDir();
    // Put together from the same folder and file name that download() used as its destination.
    const fs::path archive = models / artifact.filename;
    {
        std::lock_guard guard(lock_);
        downloader_.reset();
    }
    if (!ok) {
        // Only the log line is flattened; settle() keeps the message with its line breaks.
        Log::write("corrector: weights did not download — " + onOneLine(message.value_or("unknown reason")));
        settle(message.value_or("download failed"), archive, completion);
        return;
    }
    // tar and the swap wait on the disk; the main thread goes on meanwhile.
    platform::DispatchQueue::global(platform::QualityOfService::utility)
        .async([this, archive, models, completion] {
            auto failure = install(archive, models);
            // Returns to the main queue, so the server start and the completion run there.
            platform::DispatchQueue::main().async([this, failure = std::move(failure), archive, completion] {
                if (failure) {
                    Log::write("corrector: weights downloaded but did not unpack — " + onOneLine(*failure));
                }
                settle(failure, archive, completion);
            });
        });
}

// Ends both outcomes of a download. The archive is deleted only after success.
void CorrectorModelInstaller::settle(std::optional<std::string> failure, const fs::path& archive,
                                     const Completion& completion) {
    {
        std::lock_guard guard(lock_);
        // Both fields change under one lock, so a reader that sees the run ended also finds its
        // failure. They are set before the completion, which may therefore start a new download.
        lastFailure_ = failure;
        running_ = false;
    }
    if (!failure) {
        (void)platform::Files::remove(archive);
        Log::write("corrector: weights in place (" + CorrectorManager::weightsFolder().string() +
                   ") — starting the sidecar");
        // The weights are in place now, so prepare() gets past its weights check and raises the
        // server if polish is on.
        CorrectorManager::shared().prepare(false);
    }
    if (completion) {
        completion(failure);
    }
}

// Keeps a complete model on disk throughout the swap: the old one is moved aside, the new one
// moved in, and the old one deleted last.
std::optional<std::string> CorrectorModelInstaller::install(const fs::path& archive,
                                                            const fs::path& modelsFolder) {
    const std::string dirname = CorrectorModelArtifact::current().dirname;
    // Work folders sit beside the target, so the swap consists of renames within one folder. For
    // "fred_ct2_int8" they are ".fred_ct2_int8.unpack" and ".fred_ct2_int8.old".
    const fs::path unpack = modelsFolder / ("." + dirname + ".unpack");
    const fs::path installed = modelsFolder / dirname;
    const fs::path previous = modelsFolder / ("." + dirname + ".old");
    std::error_code error;
    // A swap cut off between its two moves left the only model at the old name.
    if (!isThere(installed) && isThere(previous)) {
        (void)platform::Files::rename(previous, installed);
        Log::write("corrector: the previous model was put back after an interrupted swap");
    }
    // Clears leftovers of an interrupted run. This must follow the recovery above, or the only
    // remaining model could be deleted.
    removeTree(unpack);
    removeTree(previous);
    if (auto made = platform::Files::createPrivateFolder(unpack); !made) {
        return "could not create the unpack folder: " + made.error().reason();
    }
    if (auto failure = unpackInto(archive, unpack, modelsFolder)) {
        removeTree(unpack);
        return failure;
    }
    // The archive must hold its files in a top folder named like dirname; files at its root are
    // not found.
    const fs::path payload = unpack / dirname;
    for (const auto name : weightsFiles) {
        if (!isWeightsFile(payload / name)) {
            removeTree(unpack);
            return "archive has no " + std::string(name) + " — these are not corrector weights";
        }
    }
    // On a first install there is nothing to move. Otherwise the old folder has to go, since a
    // rename cannot replace a folder that has files in it.
    if (isThere(installed)) {
        if (auto moved = platform::Files::rename(installed, previous); !moved) {
            removeTree(unpack);
            return "could not move the previous model away: " + moved.error().reason();
        }
    }
    // If the second move fails, the old model goes back to its place. After a first install there
    // is none, and the result of that rename is ignored.
    if (auto moved = platform::Files::rename(payload, installed); !moved) {
        (void)platform::Files::rename(previous, installed);
        removeTree(unpack);
        return "could not install the new model: " + moved.error().reason();
    }
    removeTree(previous);
    removeTree(unpack);
    return std::nullopt;
}

bool CorrectorModelInstaller::isRunning() const {
    std::lock_guard guard(lock_);
    return running_;
}

double CorrectorModelInstaller::progress() const {
    std::lock_guard guard(lock_);
    return progress_;
}

// Returns a copy made under the lock, so the caller's text does not change when a new download
// clears the failure.
std::optional<std::string> CorrectorModelInstaller::lastFailure() const {
    std::lock_guard guard(lock_);
    return lastFailure_;
}

} // namespace marlet
