#pragma once

#include "platform/foundation/FileError.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace marlet {

// The lock that lets one copy of the app own the runtime on an account: an exclusive flock on
// "~/Library/Application Support/Marlet/Runtime/gui-instance.lock", shared by every build, with the
// holder's process id and bundle identifier written into it. The descriptor carries the lock; it
// is released when the instance goes or the process ends. The owner written into the file is a
// courtesy to a second copy: the lock holds without it (on a full disk).
class SingleInstanceLock {
public:
    struct Owner {
        std::int32_t processID = 0;
        std::string bundleIdentifier;
        bool operator==(const Owner&) const = default;
    };
    // Another process holds the lock; its owner when the file could be read.
    struct Contended {
        std::optional<Owner> owner;
    };
    // Taking or checking the lock failed with this errno; what stands at the path when that was it.
    struct Unavailable {
        int error = 0;
        platform::FileError::Standing standing = platform::FileError::Standing::unknown;
    };
    using Acquisition = std::variant<std::unique_ptr<SingleInstanceLock>, Contended, Unavailable>;
    // Waits between two reads of a lock file whose holder may still be writing it.
    using Pause = std::function<void(double seconds)>;

    static constexpr int readAttempts = 40;
    static constexpr double readPause = 0.005;

    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    static std::filesystem::path defaultURL();
    // A lock file that is a link, not a regular file, owned by someone else or with a second hard
    // link is refused and left as it is (OwnFile). `opened` runs once the file is open and checked,
    // before the lock is tried: all that can fail without the lock has passed by then, so a new copy
    // taking over says there that it came up and waits for the copy that holds the lock (Handover).
    static Acquisition acquire(const std::filesystem::path& url, std::int32_t processID,
                               std::string_view bundleIdentifier, const Pause& pause = realPause,
                               const std::function<void()>& opened = {});
    // Up to 40 reads from offset 0, `pause` of 5 ms before each.
    static std::optional<Owner> readOwner(int fileDescriptor, const Pause& pause = realPause);
    // False, with errno set, when the owner did not go in whole; the file is then empty.
    static bool writeOwner(int fileDescriptor, std::int32_t processID, std::string_view bundleIdentifier);

    // 1 to 255 of "-", ".", "0"-"9", "_", "A"-"Z", "a"-"z".
    static bool isValidBundleIdentifier(std::string_view identifier);
    static std::optional<Owner> parseOwner(std::string_view text);
    static void realPause(double seconds);

    const Owner& owner() const { return owner_; }
    // The errno that kept the owner out of the file (ENOSPC on a full disk); none once it is in.
    std::optional<int> ownerNotWritten() const { return ownerNotWritten_; }
    // Writes the owner again when it was kept out; whether it is in now.
    bool rewriteOwner();
    const std::filesystem::path& url() const { return url_; }
    int fileDescriptor() const { return fileDescriptor_; }

private:
    SingleInstanceLock(Owner owner, std::filesystem::path url, int fileDescriptor,
                       std::optional<int> ownerNotWritten);

    Owner owner_;
    std::filesystem::path url_;
    int fileDescriptor_;
    std::optional<int> ownerNotWritten_;
};

} // namespace marlet
