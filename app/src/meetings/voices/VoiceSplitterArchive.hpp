#pragma once

#include "meetings/voices/VoiceSplitterFiles.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet::VoiceSplitter {

// How installing a downloaded archive ended: `refused` (not the pinned archive, or unsafe) counts
// against the version; `failed` (a local problem) is tried again at the next meeting.
struct InstallResult {
    enum class Kind { refused, failed, installed };

    Kind kind;
    std::string reason;

    bool operator==(const InstallResult&) const = default;
};

// Checks, lists, unpacks and checks again; the models move into place only when all holds. The
// archive is removed before it returns, whatever the result. Blocks on tar.
InstallResult installArchive(const std::filesystem::path& archive, const VoiceSplitterArtifact& artifact,
                             const std::filesystem::path& support, const VoiceSplitterManifest::Files& files);
InstallResult unpack(const std::filesystem::path& archive, const std::filesystem::path& staging);
// "/usr/bin/tar" with its status and its standard output (empty when not UTF-8); none when it did
// not start.
std::optional<std::pair<int, std::string>> runTar(const std::vector<std::string>& arguments);
// Why an entry path the archive lists may not be unpacked; none when it may.
std::optional<std::string> entryProblem(std::string_view entry);

} // namespace marlet::VoiceSplitter
