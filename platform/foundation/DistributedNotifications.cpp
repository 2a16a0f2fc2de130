/*
 * Carries named JSON notifications between processes of one user over Unix datagram sockets that
 * share a private folder. A post reaches the local center first, then goes as one datagram to each
 * other socket in the folder; there a receiver thread checks the sender's user and posts it to its
 * own local center. Socket and thread are made with the first observer, so an instance that only
 * posts binds nothing. The destructor stops the thread before closing the descriptors it polls.
 */
#include "platform/foundation/DistributedNotifications.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"
#include "platform/runtime/Wait.hpp"

#include <atomic>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace marlet::platform {
namespace fs = std::filesystem;
using Error = DistributedNotifications::Error;

namespace {

// Tells apart the sockets of several instances in one process, whose names share the pid: 4242-0,
// then 4242-1.
std::atomic<unsigned> socketSerial = 0;

// The default `code` reads errno at the call, so a caller that cleans up first has to save it
// before. Zero leaves the system's text out of the message.
std::unexpected<Error> notificationError(Error::Kind kind, const fs::path& path, int code = errno) {
    return std::unexpected(Error{kind, path, code});
}

std::optional<sockaddr_un> socketAddress(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // Equality is refused too, because the terminating zero needs a byte: with Linux's 108-byte
    // array a path of 107 bytes fits and one of 108 does not.
    if (text.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

fs::path defaultFolder() {
    // A relative value is passed over like a missing one. The fallback name carries the user id,
    // so users sharing a temporary directory get separate folders.
    if (auto runtime = Environment::current().value("XDG_RUNTIME_DIR");
        runtime && runtime->starts_with('/')) {
        return fs::path(*runtime) / "marlet-dn";
    }
    return Files::temporaryDirectory() / ("marlet-dn-" + std::to_string(::geteuid()));
}

// Looks at the entry itself, so a symbolic link that leads to a socket does not count as one.
bool isSocket(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

std::string Error::message() const {
    std::string text;
    switch (kind) {
    case Kind::unsafeFolder:
        text = "not a private folder of this user";
        break;
    case Kind::socket:
        text = "socket failed";
        break;
    case Kind::tooLarge:
        text = "notification too large";
        break;
    case Kind::invalidName:
        text = "invalid notification name";
        break;
    case Kind::undelivered:
        text = "notification not delivered";
        break;
    }
    text += ": " + path.string();
    if (code != 0) {
        text += std::string(" (") + std::strerror(code) + ")";
    }
    return text;
}

DistributedNotifications::DistributedNotifications() : DistributedNotifications(defaultFolder()) {}

DistributedNotifications::DistributedNotifications(fs::path folder) : folder_(std::move(folder)) {}

DistributedNotifications::~DistributedNotifications() {
    // The thread exists only once `listen` succeeded, so `stop_` is valid here. Writing to it
    // wakes the endless poll; without that the join would never return.
    if (receiver_) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(stop_, &one, sizeof one);
        receiver_.reset(); // joins
    }
    if (socket_ >= 0) {
        ::close(socket_);
        ::unlink(socketPath_.c_str());
    }
    if (stop_ >= 0) {
        ::close(stop_);
    }
}

DistributedNotifications& DistributedNotifications::shared() {
    return Platform::current().shared<DistributedNotifications>();
}

std::expected<void, Error> DistributedNotifications::prepareFolder() const {
    if (auto made = Files::createPrivateFolder(folder_); !made) {
        return notificationError(Error::Kind::unsafeFolder, folder_, made.error().code);
    }
    // Only this user may reach the sockets, so the folder must be a real folder of ours, closed to
    // everyone else.
    struct stat info {};
    // Following links here would let a symbolic link to a directory pass the check below.
    if (::lstat(folder_.c_str(), &info) != 0) {
        return notificationError(Error::Kind::unsafeFolder, folder_);
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        // No system call failed at this point, so errno would be misleading and zero is passed.
        return notificationError(Error::Kind::unsafeFolder, folder_, 0);
    }
    // Touches the mode only when group or others have some access: 0755 leaves 055 under the mask
    // and is tightened, 0700 leaves nothing.
    if ((info.st_mode & 077) != 0 && ::chmod(folder_.c_str(), Files::privateFolderMode) != 0) {
        return notificationError(Error::Kind::unsafeFolder, folder_);
    }
    return {};
}

std::expected<void, Error> DistributedNotifications::listen() {
    if (auto ready = prepareFolder(); !ready) {
        return ready;
    }
    // `observe` calls this with `mutex_` held, the lock under which `post` reads the path.
    socketPath_ = folder_ / (std::to_string(::getpid()) + "-" + std::to_string(socketSerial.fetch_add(1)));
    auto address = socketAddress(socketPath_);
    if (!address) {
        return notificationError(Error::Kind::socket, socketPath_, ENAMETOOLONG);
    }
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return notificationError(Error::Kind::socket, socketPath_);
    }
    int on = 1;
    ::unlink(socketPath_.c_str()); // left by an earlier process that had our pid
    // Credentials are switched on before the socket has a name, so no datagram can arrive without
    // them.
    if (::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        // Saved first, because `close` may overwrite errno.
        int code = errno;
        ::close(fd);
        return notificationError(Error::Kind::socket, socketPath_, code);
    }
    ::chmod(socketPath_.c_str(), Files::privateFileMode);
    stop_ = ::eventfd(0, EFD_CLOEXEC);
    if (stop_ < 0) {
        int code = errno;
        ::close(fd);
        ::unlink(socketPath_.c_str());
        return notificationError(Error::Kind::socket, socketPath_, code);
    }
    // Both descriptors are set before the thread starts, since it reads them without a lock.
    socket_ = fd;
    receiver_ = std::make_unique<Thread>("com.marlet.distributed-notifications", [this] { receive(); });
    return {};
}

void DistributedNotifications::receive() {
    // The spare byte makes a datagram one over the limit show its true length; longer ones are
    // flagged as truncated. Both are dropped below.
    std::vector<char> buffer(maxDatagram + 1);
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    for (;;) {
        pollfd watched[2] = {{socket_, POLLIN, 0}, {stop_, POLLIN, 0}};
        int ready;
        {
            ScopedBlockingCall blocking;
            ready = ::poll(watched, 2, -1);
        }
        if (ready < 0 && errno != EINTR) {
            return;
        }
        // Checked before the socket, so datagrams still queued do not delay the destructor. After
        // an interrupted poll both `revents` are still zero and the loop starts over.
        if (watched[1].revents != 0) {
            return;
        }
        if (ready <= 0 || (watched[0].revents & POLLIN) == 0) {
            continue;
        }
        iovec io{buffer.data(), buffer.size()};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // Must not block: the thread would then be waiting outside the poll, where `stop_` cannot
        // wake it.
        ssize_t length = ::recvmsg(socket_, &message, MSG_DONTWAIT);
        if (length < 0 || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0 ||
            static_cast<std::size_t>(length) > maxDatagram) {
            continue;
        }
        const ucred* sender = nullptr;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_CREDENTIALS) {
                sender = reinterpret_cast<const ucred*>(CMSG_DATA(header));
            }
        }
        // Datagrams from another user, or without credentials, are dropped silently.
        if (sender && sender->uid == ::geteuid()) {
            deliver(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
        }
    }
}

// Runs on the receiver thread, while handlers registered through `observe` are given the main
// queue. Malformed JSON and empty or overlong names are ignored; a missing `userInfo` is posted as
// JSON null.
void DistributedNotifications::deliver(std::string_view datagram) {
    auto json = parseJson(datagram);
    if (!json) {
        return;
    }
    auto name = jsonString(*json, "name");
    if (!name || name->empty() || name->size() > maxNameLength) {
        return;
    }
    auto info = json->find("userInfo");
    local_.post(*name, nullptr, info == json->end() ? Json(nullptr) : *info);
}

NotificationCenter::Token DistributedNotifications::observe(std::string name,
                                                            NotificationCenter::Handler handler) {
    // Registered before the socket opens, so the first datagram already finds its handler. Local
    // posts reach it even when listening fails.
    auto token = local_.observe(std::move(name), std::move(handler), nullptr, &DispatchQueue::main());
    std::lock_guard lock(mutex_);
    if (!listening_) {
        // Set before the attempt, so a failure is not retried by later observers but stays
        // readable through `listenError`.
        listening_ = true;
        if (auto listened = listen(); !listened) {
            listenError_ = listened.error();
        }
    }
    return token;
}

std::optional<Error> DistributedNotifications::listenError() const {
    std::lock_guard lock(mutex_);
    return listenError_;
}

std::expected<void, Error> DistributedNotifications::post(std::string_view name, Json userInfo) {
    if (name.empty() || name.size() > maxNameLength) {
        return notificationError(Error::Kind::invalidName, folder_, 0);
    }
    // Built and measured before anything is posted, so a notification that is too large reaches no
    // local observer either. `userInfo` is copied here because it is moved away below.
    std::string datagram = dumpJson(Json{{"name", name}, {"userInfo", userInfo}});
    if (datagram.size() > maxDatagram) {
        return notificationError(Error::Kind::tooLarge, folder_, EMSGSIZE);
    }
    local_.post(name, nullptr, std::move(userInfo));
    if (!Files::exists(folder_)) {
        return {}; // nobody has ever listened
    }
    if (auto ready = prepareFolder(); !ready) {
        return ready;
    }
    auto entries = Files::list(folder_);
    if (!entries) {
        return notificationError(Error::Kind::unsafeFolder, folder_, entries.error().code);
    }
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return notificationError(Error::Kind::socket, folder_);
    }
    fs::path own;
    {
        // This instance's observers were already told above, so sending to its own socket would
        // tell them twice. The path is empty if it never listened, and then matches no entry.
        std::lock_guard lock(mutex_);
        own = socketPath_;
    }
    std::expected<void, Error> delivered;
    for (const auto& entry : *entries) {
        fs::path target = folder_ / entry;
        auto address = socketAddress(target);
        if (target == own || !address) {
            continue; // a name too long for a socket was never bound
        }
        // A receiver whose queue is full yields an error at once instead of stalling the poster,
        // and counts as undelivered.
        ssize_t sent = ::sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
        if (sent >= 0 || errno == ENOENT) {
            continue; // sent, or its process went and took its socket
        }
        if (errno == ECONNREFUSED) {
            // Sending to an ordinary file can be refused as well, so only real sockets are
            // removed.
            if (isSocket(target)) {
                ::unlink(target.c_str()); // nobody bound: the process that made it is gone
            }
            continue;
        }
        // Keeps the first failure and goes on, so one stuck receiver does not cost the others
        // their notification.
        if (delivered) {
            delivered = notificationError(Error::Kind::undelivered, target);
        }
    }
    ::close(fd);
    return delivered;
}

} // namespace marlet::platform
