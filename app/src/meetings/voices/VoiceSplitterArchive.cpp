/*
 * Turns a downloaded model archive into an installed models folder, in stages that can each stop
 * the run. installArchive compares size and digest first, then has unpack list the archive with
 * tar, extract it into a private staging folder and walk the result. The files are then checked
 * against the table, and a rename puts them in place. The order matters: no byte is extracted
 * before the digest and both listings have passed. Reasons travel back up as InstallResult values.
 */
#include "meetings/voices/VoiceSplitterArchive.hpp"

#include "common/ByteCount.hpp"
#include "models/Downloader.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/PipeCapture.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/SystemPrograms.hpp"
#include "platform/foundation/Text.hpp"

#include <ranges>
#include <system_error>

namespace marlet::VoiceSplitter {

namespace fs = std::filesystem;
using platform::Files;
using platform::FileStatus;
using InstallKind = InstallResult::Kind;

namespace {

// A listing is the names of the archive; anything past this is not the archive this build pins.
inline constexpr std::size_t tarListingLimit = 1 << 20;

// Blank lines are dropped, so the empty piece after the last newline is not taken for an entry:
// "a\nb\n" gives "a" and "b". The views point into `text`, which has to outlive them.
std::vector<std::string_view> archiveListingLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (auto part : std::views::split(text, '\n')) {
        if (!part.empty()) {
            lines.emplace_back(part.begin(), part.end());
        }
    }
    return lines;
}

} // namespace

std::optional<std::string> entryProblem(std::string_view entry) {
    // Tested before the split because empty parts are dropped there: "/voice-splitter-models/a"
    // would otherwise look like an entry of the expected folder.
    if (entry.starts_with('/')) {
        return "an absolute path";
    }
    std::vector<std::string_view> parts;
    for (auto part : std::views::split(entry, '/')) {
        if (!part.empty()) {
            parts.emplace_back(part.begin(), part.end());
        }
    }
    // Compares whole parts, so "voice-splitter-models/../x" is refused while a file named "a..b"
    // passes.
    if (std::ranges::find(parts, "..") != parts.end()) {
        return "a path that climbs out with ..";
    }
    if (parts.empty() || parts.front() != archiveFolderName) {
        return "an entry outside voice-splitter-models/";
    }
    return std::nullopt;
}

InstallResult unpack(const fs::path& archive, const fs::path& staging) {
    auto listed = runTar({"-tzf", archive.string()});
    if (!listed) {
        return {InstallKind::failed, "tar did not start"};
    }
    // A tar that ran and exited non-zero counts against the archive; one that could not start is a
    // local failure.
    if (listed->first != 0) {
        return {InstallKind::refused, "the archive cannot be listed"};
    }
    for (auto line : archiveListingLines(listed->second)) {
        if (auto problem = entryProblem(line)) {
            return {InstallKind::refused, "the archive holds " + *problem};
        }
    }
    // The plain listing shows names without types, so a long listing is read for its first column:
    // '-' is a regular file, 'd' a folder, and 'l', a symbolic link, is refused.
    auto verbose = runTar({"-tvzf", archive.string()});
    if (!verbose || verbose->first != 0) {
        return {InstallKind::refused, "the archive cannot be listed"};
    }
    for (auto line : archiveListingLines(verbose->second)) {
        if (!line.starts_with('-') && !line.starts_with('d')) {
            return {InstallKind::refused, "the archive holds a link or a special file"};
        }
    }
    auto unpacked = runTar({"-xzf", archive.string(), "-C", staging.string()});
    if (!unpacked) {
        return {InstallKind::failed, "tar did not start"};
    }
    if (unpacked->first != 0) {
        return {InstallKind::refused, "the archive did not unpack"};
    }
    // Compares the whole content of staging with one name, so the folder has to be empty when
    // unpack is called.
    auto top = Files::list(staging);
    if (!top || *top != std::vector<std::string>{std::string(archiveFolderName)}) {
        return {InstallKind::refused,
                "the archive unpacked into something other than voice-splitter-models/"};
    }
    // Checks the types on disk as well, independently of what the listing printed.
    std::error_code error;
    for (fs::recursive_directory_iterator walk(staging, error), end; !error && walk != end;
         walk.increment(error)) {
        auto status = Files::status(walk->path());
        if (!status ||
            (status->kind != FileStatus::Kind::regular && status->kind != FileStatus::Kind::directory)) {
            return {InstallKind::refused, "the archive unpacked a link or a special file"};
        }
    }
    return {InstallKind::installed, {}};
}

std::optional<std::pair<int, std::string>> runTar(const std::vector<std::string>& arguments) {
    platform::Process::Options options;
    options.executable = platform::SystemPrograms::tar().string();
    options.arguments = arguments;
    options.environment = {{"PATH", "/usr/bin:/bin"}};
    options.standardOutput = platform::Process::Stdio::pipe();
    auto launched = platform::Process::launch(options);
    if (!launched) {
        return std::nullopt;
    }
    platform::PipeCapture capture;
    // Drains the pipe before waiting for the exit: the other way round, tar could block on a full
    // pipe while this side waits for it to end.
    auto captured = capture.read(std::move(launched->output), {}, {tarListingLimit, 0});
    auto end = launched->process->waitUntilExit();
    // Folds a signal into the status as shells do: a tar ended by signal 9 reports 137, not a
    // plain 9.
    int status = end.reason == platform::Process::Termination::Reason::exit ? end.status : 128 + end.status;
    // A cut-off listing must not pass for a complete one, so status 0 becomes 1 and the caller
    // refuses the archive; a status that is already non-zero is kept.
    if (captured.overflowed) {
        return std::pair{status == 0 ? 1 : status, std::string()};
    }
    return std::pair{status, platform::Text::isValidUtf8(captured.output) ? captured.output : std::string()};
}

InstallResult installArchive(const fs::path& archive, const VoiceSplitterArtifact& artifact,
                             const fs::path& support, const VoiceSplitterManifest::Files& files) {
    // Staging lies inside the support folder, so the final rename stays within it, and its name
    // does not match the "models-" sweep below.
    const auto staging = support / (".unpack-" + artifact.version);
    bool staged = false;
    // The steps run in a lambda so that each early return still reaches the cleanup after it.
    auto result = [&]() -> InstallResult {
        if (!artifact.isPinned()) {
            return {InstallKind::failed, "no archive is pinned in this build"};
        }
        if (!isUsableDirectory(support)) {
            return {InstallKind::failed, "the splitter's directory is not a directory"};
        }
        if (fileSizeOnDisk(archive) != artifact.bytes) {
            return {InstallKind::refused, "the archive's size is not the pinned one"};
        }
        if (Downloader::verifySHA256(archive, artifact.sha256)) {
            return {InstallKind::refused, "the archive's SHA-256 is not the pinned one"};
        }
        // Clears what an interrupted install may have left. `staged` is set before the folder is
        // created, so a half-made one is removed too.
        removeQuietly(staging);
        staged = true;
        if (!Files::createPrivateFolder(staging)) {
            return {InstallKind::failed, "the install directory cannot be created"};
        }
        auto unpacked = unpack(archive, staging);
        if (unpacked.kind != InstallKind::installed) {
            return unpacked;
        }
        const auto top = staging / archiveFolderName;
        if (auto entry = missingEntry(top)) {
            return {InstallKind::refused, "the archive has no " + *entry};
        }
        if (auto problem = verifyModels(top, files)) {
            return {InstallKind::refused, "the archive's models are not the pinned ones: " + *problem};
        }
        const auto models = modelsDirectory(artifact.version, support);
        // A folder cannot be renamed over a non-empty one, so a copy of the same version has to go
        // first.
        removeQuietly(models);
        if (!Files::rename(top, models)) {
            return {InstallKind::failed, "the unpacked models cannot be moved into place"};
        }
        // Other versions go only once the new models are in place; an install that stops earlier
        // leaves them alone.
        for (const auto& name : Files::list(support).value_or(std::vector<std::string>{})) {
            if (name.starts_with("models-") && support / name != models) {
                removeQuietly(support / name);
            }
        }
        return {InstallKind::installed, {}};
    }();
    if (staged) {
        removeQuietly(staging);
    }
    removeQuietly(archive);
    return result;
}

} // namespace marlet::VoiceSplitter
