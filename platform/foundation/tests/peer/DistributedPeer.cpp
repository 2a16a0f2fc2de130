// The other process of the distributed-notification tests.
//   distributed-peer <folder> echo <name>
//     observes <name>, posts "<name>.ready", answers the first <name> with "<name>.reply" (the
//     userInfo it got plus "pid") and exits 0; exits 1 when nothing came within 30 s.
//   distributed-peer <folder> raw <uid or -> <payload>...
//     sends each payload as it stands to every socket in the folder, as user <uid> when given;
//     "@oversize" stands for a well-formed post larger than one datagram may be; exits 4 when it
//     found no socket.
#include "platform/foundation/DistributedNotifications.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace marlet::platform;
namespace fs = std::filesystem;

namespace {

int echo(const fs::path& folder, const std::string& name) {
    Platform platform(std::make_shared<SystemClock>());
    DistributedNotifications center(folder);
    bool answered = false;
    auto token = center.observe(name, [&](const Notification& notification) {
        Json info = notification.userInfo.is_object() ? notification.userInfo : Json::object();
        info["pid"] = ::getpid();
        answered = static_cast<bool>(center.post(name + ".reply", info));
    });
    if (center.listenError() || !center.post(name + ".ready")) {
        return 2;
    }
    RunLoop::main().runMode(RunLoopMode::defaultMode, Clock::active().uptime() + 30,
                            [&] { return answered; });
    return answered ? 0 : 1;
}

int raw(const fs::path& folder, const std::string& user, std::vector<std::string> payloads) {
    for (auto& payload : payloads) {
        if (payload == "@oversize") {
            payload = R"({"name":"com.marlet.test.bad","userInfo":")" +
                      std::string(DistributedNotifications::maxDatagram, 'x') + "\"}";
        }
    }
    // Each socket is reached before the user changes: the datagrams' credentials are taken when they
    // are sent, so the other user needs no way through the folders above the test's.
    std::vector<int> sockets;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_socket()) {
            continue;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, entry.path().c_str(), sizeof address.sun_path - 1);
        int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            return 3;
        }
        sockets.push_back(fd);
    }
    if (user != "-" && ::setuid(static_cast<uid_t>(std::stoul(user))) != 0) {
        return 2;
    }
    for (int fd : sockets) {
        for (const auto& payload : payloads) {
            if (::send(fd, payload.data(), payload.size(), 0) < 0 && errno != EMSGSIZE) {
                return 3;
            }
        }
        ::close(fd);
    }
    return sockets.empty() ? 4 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[2]) == "echo") {
        return echo(argv[1], argv[3]);
    }
    if (argc >= 4 && std::string(argv[2]) == "raw") {
        return raw(argv[1], argv[3], std::vector<std::string>(argv + 4, argv + argc));
    }
    return 64;
}
