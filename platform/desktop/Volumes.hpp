#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marlet::platform {

// The mounted volumes as the file manager and Disk Arbitration see them: the mount table (read from
// the system's "/proc/mounts"), what a disk device is, and unmounting with eject, which the stand-in
// records and answers as scripted.
class Volumes {
public:
    // Mount flags, numbered as the system's mount table numbers them.
    static constexpr std::uint32_t readOnly = 0x1;
    static constexpr std::uint32_t local = 0x1000;
    static constexpr std::uint32_t dontBrowse = 0x100000;

    struct Mount {
        std::string device;     // the mounted-from name, "/dev/disk4s1"
        std::string mountPoint; // the mounted-on path
        std::uint32_t flags = 0;
        bool operator==(const Mount&) const = default;
    };
    // What Disk Arbitration says of a disk.
    struct DiskDescription {
        std::optional<std::string> deviceModel;
        std::optional<std::string> deviceProtocol;
    };

    // None when the mount table cannot be read.
    std::optional<std::vector<Mount>> mounted() const;
    // None when the disk cannot be described. Attached disk images and loop devices with a backing
    // file are disk images.
    std::optional<DiskDescription> describe(const std::string& device) const;
    // Unmounts all partitions of the volume's disk and ejects it, without interface; the error's
    // description when it was refused.
    std::optional<std::string> unmountAndEject(const std::string& mountPoint);

    // Scripting.
    void attachDiskImage(std::string device);
    void refuseEject(std::string description);
    std::vector<std::string> ejected() const;

    static std::vector<Mount> parseMountTable(std::string_view text);

private:
    mutable std::mutex mutex_;
    std::set<std::string> diskImages_;
    std::optional<std::string> ejectRefusal_;
    std::vector<std::string> ejected_;
};

} // namespace marlet::platform
