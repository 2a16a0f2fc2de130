/*
 * Lists mounted volumes by parsing the text of /proc/mounts, tells disk images from other block
 * devices, and answers eject requests without unmounting anything. The mount table is read afresh
 * for each query, while the attached images, the refusal and the ejected mount points live in the
 * object behind one mutex. Scripted images are consulted before the file system, so a test can
 * describe a device that does not exist.
 */
#include "platform/desktop/Volumes.hpp"

#include "platform/foundation/Files.hpp"

#include <algorithm>
#include <array>
#include <ranges>
#include <sstream>

namespace marlet::platform {
namespace {

// 4,194,304 bytes, handed to the read of the mount table as its limit.
constexpr std::size_t maximumMountTableBytes = 4 << 20;

constexpr std::array<std::string_view, 12> networkFileSystems = {"nfs",  "nfs4",  "cifs",      "smbfs",
                                                                 "smb3", "afpfs", "sshfs",     "fuse.sshfs",
                                                                 "9p",   "ceph",  "glusterfs", "davfs"};

// The mount table writes a space, a tab, a line feed and a backslash as octal escapes ("\040").
std::string unescaped(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs three octal digits after the backslash; anything shorter is copied as it
        // stands. "\040" becomes 0 * 64 + 4 * 8 + 0 = 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::ranges::all_of(field.substr(i + 1, 3), [](char c) { return c >= '0' && c <= '7'; })) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            // Skips the three digits; the loop's own step then passes the backslash.
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// A type that is not in the network list counts as local. For example, "ext4" with "ro,relatime"
// gives 0x1001, and "nfs4" with the same options gives 0x1.
std::uint32_t flagsOf(std::string_view type, std::string_view options) {
    std::uint32_t flags = 0;
    if (std::ranges::find(networkFileSystems, type) == networkFileSystems.end()) {
        flags |= Volumes::local;
    }
    for (auto piece : std::views::split(options, ',')) {
        std::string_view option(piece.begin(), piece.end());
        // Options are compared whole, so "errors=remount-ro" does not make a volume read-only.
        if (option == "ro") {
            flags |= Volumes::readOnly;
        } else if (option == "nobrowse") {
            flags |= Volumes::dontBrowse;
        }
    }
    return flags;
}

} // namespace

std::vector<Volumes::Mount> Volumes::parseMountTable(std::string_view text) {
    std::vector<Mount> mounts;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string device, mountPoint, type, options;
        // Splitting comes before unescaping, because an unescaped space in a mount point would
        // break the field in two. Lines with fewer than four fields are skipped, and further
        // fields are ignored.
        if (fields >> device >> mountPoint >> type >> options) {
            mounts.push_back(Mount{unescaped(device), unescaped(mountPoint), flagsOf(type, options)});
        }
    }
    return mounts;
}

std::optional<std::vector<Volumes::Mount>> Volumes::mounted() const {
    auto text = Files::read(Files::systemPath("/proc/mounts"), maximumMountTableBytes);
    if (!text) {
        return std::nullopt;
    }
    return parseMountTable(*text);
}

std::optional<Volumes::DiskDescription> Volumes::describe(const std::string& device) const {
    {
        // The lock covers just the lookup and is released before the file system is asked.
        std::lock_guard lock(mutex_);
        if (diskImages_.contains(device)) {
            return DiskDescription{"Disk Image", "Virtual Interface"};
        }
    }
    if (!device.starts_with("/dev/")) {
        return std::nullopt;
    }
    std::string name = device.substr(5);
    // For "/dev/loop0" this looks for "/sys/block/loop0/loop/backing_file", which Linux provides
    // while a file backs the loop device.
    if (name.starts_with("loop") && Files::exists("/sys/block/" + name + "/loop/backing_file")) {
        return DiskDescription{"Disk Image", "Virtual Interface"};
    }
    // A device that exists but is no image gets a description with both fields unset, which
    // callers must tell apart from no description at all.
    return Files::exists(device) ? std::optional(DiskDescription{}) : std::nullopt;
}

std::optional<std::string> Volumes::unmountAndEject(const std::string& mountPoint) {
    std::lock_guard lock(mutex_);
    // The refusal is not used up: once set, it answers each later call too, and refused mount
    // points are not recorded as ejected.
    if (ejectRefusal_) {
        return ejectRefusal_;
    }
    ejected_.push_back(mountPoint);
    return std::nullopt;
}

void Volumes::attachDiskImage(std::string device) {
    std::lock_guard lock(mutex_);
    diskImages_.insert(std::move(device));
}

void Volumes::refuseEject(std::string description) {
    std::lock_guard lock(mutex_);
    ejectRefusal_ = std::move(description);
}

std::vector<std::string> Volumes::ejected() const {
    std::lock_guard lock(mutex_);
    return ejected_;
}

} // namespace marlet::platform
