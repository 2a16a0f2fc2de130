#pragma once

#include "audio/AudioDuckingLease.hpp"
#include "platform/foundation/Files.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace marlet {

// What reading the lease file found.
struct AudioDuckingLeaseRead {
    enum class Kind {
        value,       // read, decoded and valid
        missing,     // there is no file
        unavailable, // the file exists but cannot be read now
        invalid,     // read, but not a lease or not a valid one
    };

    Kind kind = Kind::missing;
    std::optional<AudioDuckingLease> lease; // with `value` only

    bool operator==(const AudioDuckingLeaseRead&) const = default;
};

// The lease file: read, written atomically (a temporary file of mode 0600 in the same folder, synced,
// renamed over it, the folder synced), removed, and set aside when it is not a valid lease. The standard
// store lives under the home folder and is shared by every build of the app on one account. Called on
// the main thread, which waits for each call; the files are read and written on the lease's own queue.
struct AudioDuckingLeaseStore {
    // Renames `source` onto `destination`; 0 for success.
    using AtomicRename =
        std::function<int(const std::filesystem::path& source, const std::filesystem::path& destination)>;
    using DataLoader = std::function<platform::FileResult<std::string>(const std::filesystem::path&)>;

    // A lease takes some 300 bytes.
    static constexpr std::size_t maximumFileBytes = 64 << 10;

    std::filesystem::path fileURL;
    AtomicRename atomicRename;
    DataLoader dataLoader;

    // "~/Library/Application Support/Marlet/AudioDucking/lease.json".
    static std::filesystem::path standardFileURL();
    static AudioDuckingLeaseStore standard();
    // The standard rename and loader at another place.
    static AudioDuckingLeaseStore at(std::filesystem::path fileURL);

    AudioDuckingLeaseRead read() const;
    // Whether the lease is on disk, complete and synced. An invalid lease is never written; a failed
    // write leaves the earlier file (or none) and no temporary file.
    bool write(const AudioDuckingLease& lease) const;
    // Errors, a file already gone among them, are ignored.
    void remove() const;
    // Moves a file that does not read as a valid lease out of the way under a name of its own
    // ("lease.corrupt-1.json"): it may be the only record of the volume before ducking.
    platform::FileResult<std::filesystem::path> setAside() const;

private:
    bool writeBytes(const std::string& bytes) const; // the atomic write of an encoded lease
};

} // namespace marlet
