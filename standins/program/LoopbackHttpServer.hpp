#pragma once

#include <condition_variable>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class Server;
} // namespace httplib

namespace marlet::standins {

// A stand-in's HTTP or TLS server on 127.0.0.1, on a port of its own; answers it holds back let go
// when it stops.
class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::unique_ptr<httplib::Server> server);
    ~LoopbackHttpServer();

    httplib::Server& http() const { return *server_; }
    // Listens on `port` (0: one the system chooses); the port, or an error.
    std::expected<int, std::string> bind(int port);
    // Serves until `stop`.
    void serve();
    void stop();
    // Holds an answer until its client goes or the server stops.
    void hold(const std::function<bool()>& clientThere);
    // Holds an answer until `ready` holds; false when its client went or the server stopped first.
    bool holdUntil(const std::function<bool()>& ready, const std::function<bool()>& clientThere);

private:
    std::unique_ptr<httplib::Server> server_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

} // namespace marlet::standins
