#pragma once

#include <filesystem>

namespace marlet::testing {

// A disk that takes no more, for a child of the test (ChildThatMayWait) while it has one thread. Where
// the system lets a test mount one, a small volume of the child's own is mounted at `folder` (emptied
// of what the child cannot see any more) in a mount namespace of its own, and `fill` fills it to its
// last byte, so writes fail with ENOSPC, after as much as fits; else `fill` lets no file of the child
// grow (a file-size limit of 0, SIGXFSZ ignored), so they fail with EFBIG. What the child writes
// before `fill` is there as on any disk.
class FullDisk {
public:
    explicit FullDisk(const std::filesystem::path& folder);
    void fill();
    bool hasVolume() const { return volume_; }

private:
    std::filesystem::path folder_;
    bool volume_ = false;
};

} // namespace marlet::testing
