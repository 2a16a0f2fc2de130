/*
 * Looks through the mounted volumes for the installer image and ejects it when it is no longer
 * needed. `scheduleCheck` moves the work to a background queue, where `check` gathers candidates,
 * has each judged and acts on the verdict. The judging in `verdict` works from its arguments
 * alone, while the disk and the volumes are read beforehand into `Facts`. A volume is ejected only
 * after every condition held; a doubtful case keeps it mounted.
 */
#include "shell/InstallerVolume.hpp"

#include "common/AppIdentity.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <array>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::InstallerVolume {
namespace {

using Kind = Verdict::Kind;

Verdict keep(std::string reason) {
    return Verdict{Kind::keep, std::move(reason)};
}

std::string trimmed(std::string_view text) {
    auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos
               ? std::string()
               : std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

} // namespace

void scheduleCheck() {
    auto identity = AppIdentity::current();
    const auto& bundle = platform::Bundle::main();
    // Names and paths are read before the jump and captured in the closure, so the block needs
    // neither `identity` nor `bundle` after this function has returned.
    platform::DispatchQueue::global(platform::QualityOfService::utility)
        .async([app = identity.name + ".app", executable = identity.executable, path = bundle.bundlePath(),
                executablePath = bundle.executablePath(),
                home = platform::Files::home()] { check(app, executable, path, executablePath, home); });
}

void check(const std::string& appName, const std::string& executableName,
           const std::filesystem::path& bundlePath,
           const std::optional<std::filesystem::path>& executablePath, const std::filesystem::path& home) {
    auto candidates = mountedCandidates(appName, executableName);
    if (candidates.empty()) {
        return;
    }
    // Without a stamp of the running executable no build can match, so `verdict` never answers
    // eject.
    auto own = executablePath ? fileStamp(*executablePath) : std::nullopt;
    for (const auto& facts : candidates) {
        auto decided = verdict(facts, own, bundlePath, home);
        // `notOurs` falls through both branches: such a volume is left alone without a log line.
        if (decided.kind == Kind::keep) {
            Log::write("installer volume: " + facts.mountPath + " stays mounted - " + decided.reason);
        } else if (decided.kind == Kind::eject) {
            eject(facts);
        }
    }
}

std::vector<Facts> mountedCandidates(const std::string& appName, const std::string& executableName) {
    std::vector<Facts> candidates;
    auto mounts = platform::Desktop::current().volumes().mounted();
    for (const auto& mount : mounts.value_or(std::vector<platform::Volumes::Mount>{})) {
        // The flag test goes first, so a volume's description is asked for only when the mount
        // passed it.
        if (!isCandidateMount(mount.flags, mount.device, mount.mountPoint) || !isDiskImage(mount.device)) {
            continue;
        }
        const std::filesystem::path root = mount.mountPoint;
        // The three true values are read-only, browsable and disk image, in the order of the
        // fields; the filter above has just established them.
        candidates.push_back(Facts{mount.mountPoint, true, true, true,
                                   fileStamp(root / appName / "Contents/MacOS" / executableName),
                                   symlinkTarget(root / applicationsLinkName)});
    }
    return candidates;
}

bool isCandidateMount(std::uint32_t flags, const std::string& device, const std::string& mountPoint) {
    using platform::Volumes;
    // Each condition must hold: local, read-only, shown to the person, backed by a disk device,
    // and not the root volume.
    return (flags & Volumes::local) != 0 && (flags & Volumes::readOnly) != 0 &&
           (flags & Volumes::dontBrowse) == 0 && device.starts_with("/dev/disk") && mountPoint != "/";
}

bool isDiskImage(const std::string& device) {
    auto description = platform::Desktop::current().volumes().describe(device);
    if (!description) {
        return false;
    }
    // The first value present decides. The protocol is consulted only when there is no model, and
    // the text is trimmed so that padding does not spoil the comparison.
    for (const auto& value : {description->deviceModel, description->deviceProtocol}) {
        if (value) {
            return trimmed(*value) == "Disk Image";
        }
    }
    return false;
}

std::optional<FileStamp> fileStamp(const std::filesystem::path& path) {
    struct stat info {};
    // `lstat` does not follow links, so a link in place of the executable gives no stamp, just as
    // a missing file does.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return FileStamp{static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec)};
}

std::optional<std::string> symlinkTarget(const std::filesystem::path& path) {
    std::array<char, 1024> buffer{};
    // `readlink` writes no terminating zero. Reading one byte less than the zero-filled buffer
    // holds keeps a zero at the end, on which the conversion below relies. A path that is not a
    // link gives -1 and so no target.
    ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return std::nullopt;
    }
    return platform::Text::validUtf8(std::string_view(buffer.data()));
}

bool runsFromApplicationsFolder(const std::filesystem::path& bundlePath, const std::filesystem::path& home) {
    const std::string path = bundlePath.string();
    // The closing slash matters: "/Applications/Marlet.app" matches, "/Applications
    // Old/Marlet.app" does not.
    return path.starts_with("/Applications/") || path.starts_with(home.string() + "/Applications/");
}

Verdict verdict(const Facts& facts, const std::optional<FileStamp>& own,
                const std::filesystem::path& bundlePath, const std::filesystem::path& home) {
    // A volume without the app's executable ends here too, so unrelated images are passed over
    // rather than given a reason to stay.
    if (facts.mountPath == "/" || !facts.isDiskImage || !facts.isReadOnly || !facts.isBrowsable ||
        !facts.executable) {
        return Verdict{Kind::notOurs, {}};
    }
    // With the slash added, "/Volumes/Marlet" does not claim a copy running from "/Volumes/Marlet
    // 1/Marlet.app". This test precedes the folder test so that the reason names the closer cause.
    if (bundlePath.string().starts_with(facts.mountPath + "/")) {
        return keep("this copy runs from it");
    }
    if (!runsFromApplicationsFolder(bundlePath, home)) {
        return keep("this copy does not run from an Applications folder");
    }
    if (facts.applicationsLink == applicationsTarget) {
        // The same build means equal size and equal modification time in whole seconds; the
        // contents are not compared. A copy of 5000 bytes beside one of 5001 keeps the image
        // mounted.
        return own && *own == *facts.executable ? Verdict{Kind::eject, {}} : keep("it carries another build");
    }
    return keep("it has no Applications link, so it is not an installer image");
}

void eject(const Facts& facts) {
    // The result holds the reason when the volume was refused and is empty on success. A refusal
    // is only logged, with no second attempt here.
    auto refused = platform::Desktop::current().volumes().unmountAndEject(facts.mountPath);
    Log::write(refused ? "installer volume: " + facts.mountPath + " stays mounted - " + *refused
                       : "installer volume: ejected " + facts.mountPath);
}

} // namespace marlet::InstallerVolume
