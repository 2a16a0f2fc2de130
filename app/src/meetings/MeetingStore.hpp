#pragma once

#include <filesystem>

namespace marlet::MeetingStore {

// One stored meeting's folder.
struct Folder {
    std::filesystem::path url;
    bool operator==(const Folder&) const = default;
};

// "~/Library/Application Support/<app folder>/Meetings".
std::filesystem::path rootPath();
// Ensures the meetings folder and applies audio retention.
void housekeep();

} // namespace marlet::MeetingStore
