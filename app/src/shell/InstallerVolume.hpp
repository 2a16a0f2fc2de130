#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The installer disk image this build was copied from: once per launch, in the background, a
// mounted image that holds this very build beside an Applications link is ejected once the app runs
// from an Applications folder; every other image stays, with one log line saying why.
namespace marlet::InstallerVolume {

inline constexpr std::string_view applicationsLinkName = "Applications";
inline constexpr std::string_view applicationsTarget = "/Applications";

struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modified = 0; // whole seconds since 1970
    bool operator==(const FileStamp&) const = default;
};

// One mounted volume.
struct Facts {
    std::string mountPath;
    bool isReadOnly = false;
    bool isBrowsable = false;
    bool isDiskImage = false;
    std::optional<FileStamp> executable;         // of the app's executable on the volume
    std::optional<std::string> applicationsLink; // target of its top-level Applications link
    bool operator==(const Facts&) const = default;
};

struct Verdict {
    enum class Kind { keep, notOurs, eject };
    Kind kind = Kind::notOurs;
    std::string reason; // why it stays, for `keep`
    bool operator==(const Verdict&) const = default;
};

// Starts the check on a utility queue and returns at once.
void scheduleCheck();
void check(const std::string& appName, const std::string& executableName,
           const std::filesystem::path& bundlePath,
           const std::optional<std::filesystem::path>& executablePath, const std::filesystem::path& home);
std::vector<Facts> mountedCandidates(const std::string& appName, const std::string& executableName);
Verdict verdict(const Facts& facts, const std::optional<FileStamp>& own,
                const std::filesystem::path& bundlePath, const std::filesystem::path& home);
bool isCandidateMount(std::uint32_t flags, const std::string& device, const std::string& mountPoint);
bool isDiskImage(const std::string& device);
std::optional<FileStamp> fileStamp(const std::filesystem::path& path);
std::optional<std::string> symlinkTarget(const std::filesystem::path& path);
bool runsFromApplicationsFolder(const std::filesystem::path& bundlePath, const std::filesystem::path& home);
void eject(const Facts& facts);

} // namespace marlet::InstallerVolume
