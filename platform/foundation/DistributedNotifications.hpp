#pragma once

#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {

class Thread;

// Notifications between the processes of one user. Every process that observes binds a datagram
// socket in a folder only the user can enter; a post goes to each of those sockets and to this
// process's own observers. Observers run on the main queue. Datagrams from another user, larger
// than `maxDatagram` or not of our form are dropped.
class DistributedNotifications {
public:
    struct Error {
        enum class Kind {
            unsafeFolder, // the socket folder is not a private folder of this user
            socket,       // a socket could not be made or bound
            tooLarge,     // the post would not fit one datagram
            invalidName,  // empty or longer than `maxNameLength`
            undelivered,  // a listening process's socket did not take the datagram (its queue full)
        };
        Kind kind;
        std::filesystem::path path;
        int code = 0; // errno where the system refused

        std::string message() const;
    };

    static constexpr std::size_t maxDatagram = 64 * 1024;
    static constexpr std::size_t maxNameLength = 1024;

    // The user's folder: "$XDG_RUNTIME_DIR/marlet-dn", else "marlet-dn-<uid>" in the temporary folder.
    DistributedNotifications();
    explicit DistributedNotifications(std::filesystem::path folder);
    ~DistributedNotifications();
    DistributedNotifications(const DistributedNotifications&) = delete;
    DistributedNotifications& operator=(const DistributedNotifications&) = delete;

    static DistributedNotifications& shared();

    const std::filesystem::path& folder() const { return folder_; }

    // Starts listening on first use. Observers of this process are served even when listening
    // failed; `listenError` tells why other processes cannot reach them.
    [[nodiscard]] NotificationCenter::Token observe(std::string name, NotificationCenter::Handler handler);
    // Goes to every listening process, also past one that does not take it; that one is the error.
    std::expected<void, Error> post(std::string_view name, Json userInfo = nullptr);
    std::optional<Error> listenError() const;

private:
    std::expected<void, Error> prepareFolder() const;
    std::expected<void, Error> listen();
    void receive();
    void deliver(std::string_view datagram);

    const std::filesystem::path folder_;
    NotificationCenter local_;
    mutable std::mutex mutex_;
    bool listening_ = false;
    std::optional<Error> listenError_;
    int socket_ = -1;
    int stop_ = -1; // eventfd that ends the receiver
    std::filesystem::path socketPath_;
    std::unique_ptr<Thread> receiver_;
};

} // namespace marlet::platform
