#include "standins/program/LoopbackHttpServer.hpp"

#include <chrono>
#include <httplib.h>
#include <sys/socket.h>

namespace marlet::standins {

namespace {

// A held answer keeps its thread until its client goes, which the HTTP library sees only when a write
// fails: enough threads that those a test's held answers keep never hold up its next request.
constexpr std::size_t serverThreads = 64;

} // namespace

LoopbackHttpServer::LoopbackHttpServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
    server_->new_task_queue = [] { return new httplib::ThreadPool(serverThreads); };
    // The HTTP library would share a port another server holds; a port is this server's alone.
    server_->set_socket_options([](socket_t socket) {
        int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stop();
}

std::expected<int, std::string> LoopbackHttpServer::bind(int port) {
    const bool bound = port == 0 ? (port = server_->bind_to_any_port("127.0.0.1")) > 0
                                 : server_->bind_to_port("127.0.0.1", port);
    if (!bound) {
        return std::unexpected("the port cannot be had");
    }
    return port;
}

void LoopbackHttpServer::serve() {
    server_->listen_after_bind();
}

void LoopbackHttpServer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    server_->stop();
}

void LoopbackHttpServer::hold(const std::function<bool()>& clientThere) {
    holdUntil([] { return false; }, clientThere);
}

bool LoopbackHttpServer::holdUntil(const std::function<bool()>& ready,
                                   const std::function<bool()>& clientThere) {
    while (clientThere()) {
        if (ready()) {
            return true;
        }
        std::unique_lock lock(mutex_);
        if (stopped_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopping_; })) {
            return false;
        }
    }
    return false;
}

} // namespace marlet::standins
