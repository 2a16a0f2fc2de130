// The model archive's installation. The archive comes from the network: it is listed before it is
// unpacked, and only the four model files, checked, are moved into place.
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "models/Downloader.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/SystemPrograms.hpp"
#include "recognition/ModelArchiveListing.hpp"
#include "recognition/SherpaEngine.hpp"

#include <sys/stat.h>
#include <system_error>

namespace marlet::SherpaEngine {

namespace {

namespace fs = std::filesystem;
using platform::FileResult;

// Reads the code as a POSIX errno value, which is what the generic category maps to text: code 2,
// for example, gives the message for a missing file or directory.
std::string describe(int code) {
    return std::generic_category().message(code);
}

std::string corrupt() {
    return Localization::string("model.install.corrupt",
                                "Не удалось распаковать модель. Скачайте её ещё раз.");
}

std::string missingFiles() {
    return Localization::string("model.install.missing_files",
                                "В архиве не хватает файлов модели. Скачайте её ещё раз.");
}

std::string unpackError(const std::string& description) {
    return Localization::format("model.install.unpack", "Не удалось открыть архив модели: %1$@",
                                {description});
}

std::string installFailed(const std::string& description) {
    return Localization::format("model.install.failed", "Не удалось установить модель: %1$@", {description});
}

// lstat reports on the link itself and does not follow it, so a symbolic link fails here even when
// it points at a regular file. A path that cannot be examined counts as not regular.
bool isRegularFile(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// As with isRegularFile, a link is not followed, so a link to a folder is not taken for a folder.
bool isFolder(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Lists the archive, then unpacks it into `into` when every member may be unpacked.
std::optional<std::string> unpackArchive(const fs::path& archive, const fs::path& into,
                                         const InstallOptions& options) {
    // The listing comes before tar runs, so an archive that is refused here has written nothing
    // into `into`.
    const auto listing = ModelArchiveListing::read(archive);
    if (!listing) {
        // Only a failure to launch the listing program shows its description; every other listing
        // failure is told to the user as a damaged archive.
        return listing.error().kind == ModelArchiveListing::Failure::Kind::launch
                   ? unpackError(listing.error().description)
                   : corrupt();
    }
    // Space is measured at `into`, the folder that receives the members. When it cannot be read,
    // the unpack is refused just as it is for a listing that breaks the cap or would not fit.
    const auto freeSpace = platform::Files::freeSpace(into);
    if (!freeSpace || !listing->safeToUnpack(options.memberCap, *freeSpace)) {
        return corrupt();
    }
    platform::Process::Options tar;
    tar.executable = platform::SystemPrograms::tar().string();
    tar.arguments = {"xf", archive.string(), "-C", into.string()};
    tar.environment = platform::Environment::current().all();
    auto launched = platform::Process::launch(tar);
    if (!launched) {
        return unpackError(launched.error().message());
    }
    const auto ended = launched->process->waitUntilExit();
    // Only a normal exit with status 0 counts. A signal or another status may leave a partly
    // unpacked tree, which installArchive removes together with its working folder.
    if (ended != platform::Process::Termination{platform::Process::Termination::Reason::exit, 0}) {
        return corrupt();
    }
    return std::nullopt;
}

// The first folder directly inside `unpacked` that holds the four model files.
std::optional<fs::path> modelFolderIn(const fs::path& unpacked) {
    const auto entries = platform::Files::list(unpacked);
    if (!entries) {
        return std::nullopt;
    }
    // The name of the folder inside the archive does not matter, only what it holds. isFolder is
    // asked first, so filesPresent is not asked about a link that leads elsewhere.
    for (const auto& entry : *entries) {
        const fs::path candidate = unpacked / entry;
        if (isFolder(candidate) && filesPresent(candidate.string())) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Moves the four model files, each a regular file and not a link, from `found` into `staged`.
std::optional<std::string> stageModelFiles(const fs::path& found, const fs::path& staged,
                                           const InstallOptions& options) {
    // Staging into a new folder leaves everything else from the archive behind: only names in
    // requiredFiles reach the folder that later becomes the installed model.
    if (const auto made = platform::Files::createPrivateFolder(staged); !made) {
        return installFailed(describe(made.error().code));
    }
    for (const auto name : requiredFiles) {
        // Tested again for each file because moving a link would install the link itself, with its
        // contents still living somewhere else.
        if (!isRegularFile(found / name)) {
            return corrupt();
        }
        if (const auto moved = options.move(found / name, staged / name); !moved) {
            return installFailed(describe(moved.error().code));
        }
    }
    return std::nullopt;
}

// Runs on the staged files, so the bytes that are hashed are the ones moveIntoPlace then installs.
// A value returned by verifySHA256 means the check failed, and the first file to fail is named in
// the message.
std::optional<std::string> verifyFiles(const fs::path& folder, const ModelChoice& model) {
    for (const auto& [name, digest] : model.files) {
        if (Downloader::verifySHA256(folder / name, digest)) {
            return Localization::format("model.install.checksum",
                                        "Файл %1$@ не прошёл проверку. Скачайте модель ещё раз.", {name});
        }
    }
    return std::nullopt;
}

// Swaps `staged` in at `destination`, the previous model going to `previous` and back when the
// move in fails. `keepUnpack` is set when the previous model could not be put back.
std::optional<std::string> moveIntoPlace(const fs::path& staged, const fs::path& destination,
                                         const fs::path& previous, const InstallOptions& options,
                                         bool& keepUnpack) {
    std::error_code error;
    // symlink_status does not follow links, so even a dangling link at the destination counts as
    // present and is moved aside. The error_code form reports trouble without throwing.
    if (fs::exists(fs::symlink_status(destination, error))) {
        // The old model has to leave before the new one can take its name. If that fails, nothing
        // has been installed yet and there is nothing to put back.
        if (const auto moved = options.move(destination, previous); !moved) {
            return installFailed(describe(moved.error().code));
        }
    }
    const auto moved = options.move(staged, destination);
    if (moved) {
        return std::nullopt;
    }
    // On a first install nothing was set aside, so there is no restore to try. When a restore is
    // tried and fails, `previous` holds the old model, and the flag keeps the caller's cleanup
    // from deleting it.
    if (fs::exists(fs::symlink_status(previous, error)) && !options.move(previous, destination)) {
        keepUnpack = true;
        Log::write("Previous Parakeet model retained for recovery: " + previous.string());
    }
    // The message gives the reason the new model could not be moved in, whether or not the old one
    // went back.
    return installFailed(describe(moved.error().code));
}

} // namespace

// Returns nothing on success and a message for the user on failure. The working folder holds
// `archive` for the raw unpack, `model` for the staged files and `previous-model` for the model
// being replaced.
std::optional<std::string> installArchive(const fs::path& archive, const fs::path& destination,
                                          const ModelChoice& model, const InstallOptions& options) {
    // The working folder is a sibling of the destination, so the last moves normally stay on one
    // volume. The fresh UUID keeps two installs of the same model from sharing a folder.
    const fs::path unpack =
        destination.parent_path() / ("." + model.filename + "." + platform::Crypto::uuidString() + ".unpack");
    (void)platform::Files::removeAll(unpack);
    bool keepUnpack = false;
    // The steps run inside a lambda so that each early return still passes through the cleanup
    // below it.
    const auto result = [&]() -> std::optional<std::string> {
        if (const auto made = platform::Files::createPrivateFolder(unpack); !made) {
            return Localization::format("model.install.create_folder",
                                        "Не удалось создать папку для модели: %1$@",
                                        {describe(made.error().code)});
        }
        const fs::path unpacked = unpack / "archive";
        if (const auto made = platform::Files::createPrivateFolder(unpacked); !made) {
            return installFailed(describe(made.error().code));
        }
        if (auto failed = unpackArchive(archive, unpacked, options)) {
            return failed;
        }
        const auto found = modelFolderIn(unpacked);
        if (!found) {
            return missingFiles();
        }
        const fs::path staged = unpack / "model";
        if (auto failed = stageModelFiles(*found, staged, options)) {
            return failed;
        }
        // Checksums come before moveIntoPlace, so a file with the wrong digest leaves the
        // installed model untouched.
        if (auto failed = verifyFiles(staged, model)) {
            return failed;
        }
        return moveIntoPlace(staged, destination, unpack / "previous-model", options, keepUnpack);
    }();
    // After a successful install this also deletes the replaced model, which sits inside the
    // working folder. The archive is removed on success and failure alike, so another attempt
    // needs a new download.
    if (!keepUnpack) {
        (void)platform::Files::removeAll(unpack);
    }
    (void)platform::Files::remove(archive);
    return result;
}

} // namespace marlet::SherpaEngine
