#include "tests/support/LoopbackServer.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <httplib.h>
#include <sstream>
#include <strings.h>

namespace marlet::testing {
namespace {

constexpr std::uint64_t generatedPiece = 64 * 1024; // the bytes of a generated answer made at a time

} // namespace

std::string LoopbackServer::Request::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) {
            return value;
        }
    }
    return {};
}

void LoopbackServer::Stream::send(std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(bytes));
    }
    changed_.notify_all();
}

void LoopbackServer::Stream::sendEvent(const std::string& name, const std::string& data) {
    std::string event = "event: " + name + "\n";
    std::istringstream lines(data);
    for (std::string line; std::getline(lines, line);) {
        event += "data: " + line + "\n";
    }
    send(event + "\n");
}

void LoopbackServer::Stream::finish() {
    {
        std::lock_guard lock(mutex_);
        end_ = End::finished;
    }
    changed_.notify_all();
}

void LoopbackServer::Stream::cut() {
    {
        std::lock_guard lock(mutex_);
        end_ = End::cut;
    }
    changed_.notify_all();
}

bool LoopbackServer::Stream::clientGone() {
    std::lock_guard lock(mutex_);
    return gone_;
}

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
    server_->set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, response);
    };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Patch(".*", handler);
    server_->Delete(".*", handler);
    server_->Options(".*", handler);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        std::fprintf(stderr, "LoopbackServer: no port on 127.0.0.1\n");
        std::abort();
    }
    auto listenEnded = std::make_shared<std::atomic<bool>>(false);
    listener_ = std::thread([this, listenEnded] {
        server_->listen_after_bind();
        *listenEnded = true;
    });
    // A stop before the listener runs would not reach it, and it would never end.
    while (!server_->is_running() && !*listenEnded) {
        std::this_thread::yield();
    }
}

LoopbackServer::~LoopbackServer() {
    stop();
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::route(const std::string& method, const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[{method, path}] = std::move(route);
}

void LoopbackServer::reply(const std::string& method, const std::string& path, Reply reply) {
    handle(method, path, [reply](const Request&) { return reply; });
}

void LoopbackServer::handle(const std::string& method, const std::string& path,
                            std::function<Reply(const Request&)> handler) {
    route(method, path, [handler](const Request& request, httplib::Response& response) {
        Reply reply = handler(request);
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers) {
            response.set_header(name, value);
        }
        response.set_content(reply.body, reply.contentType);
    });
}

std::shared_ptr<LoopbackServer::Stream> LoopbackServer::stream(const std::string& method,
                                                               const std::string& path, int status,
                                                               const std::string& contentType,
                                                               std::optional<std::size_t> announced) {
    auto stream = std::make_shared<Stream>();
    {
        std::lock_guard lock(mutex_);
        streams_.push_back(stream);
    }
    route(
        method, path, [stream, status, contentType, announced](const Request&, httplib::Response& response) {
            {
                std::lock_guard lock(stream->mutex_);
                if (std::exchange(stream->taken_, true)) {
                    response.status = 503;
                    return;
                }
            }
            response.status = status;
            // Writes what was sent so far, after waiting for a piece or the end; false ends the answer.
            auto serve = [stream](httplib::DataSink& sink, bool chunked) {
                std::unique_lock lock(stream->mutex_);
                stream->changed_.wait(
                    lock, [&] { return !stream->pending_.empty() || stream->end_ != Stream::End::open; });
                while (!stream->pending_.empty()) {
                    std::string piece = std::move(stream->pending_.front());
                    stream->pending_.pop_front();
                    lock.unlock();
                    bool written = sink.write(piece.data(), piece.size());
                    lock.lock();
                    if (!written) {
                        stream->gone_ = true;
                        return false;
                    }
                }
                if (chunked && stream->end_ == Stream::End::finished) {
                    sink.done();
                }
                return stream->end_ != Stream::End::cut;
            };
            if (announced) {
                response.set_content_provider(*announced, contentType,
                                              [serve](std::size_t, std::size_t, httplib::DataSink& sink) {
                                                  return serve(sink, false);
                                              });
            } else {
                response.set_chunked_content_provider(
                    contentType, [serve](std::size_t, httplib::DataSink& sink) { return serve(sink, true); });
            }
        });
    return stream;
}

void LoopbackServer::replyCut(const std::string& method, const std::string& path, std::string body,
                              std::size_t sentBytes) {
    route(method, path, [body = std::move(body), sentBytes](const Request&, httplib::Response& response) {
        response.status = 200;
        response.set_content_provider(body.size(), "text/plain",
                                      [body, sentBytes](std::size_t, std::size_t, httplib::DataSink& sink) {
                                          sink.write(body.data(), std::min(sentBytes, body.size()));
                                          return false;
                                      });
    });
}

void LoopbackServer::replyGenerated(const std::string& method, const std::string& path, std::uint64_t size,
                                    bool announced) {
    route(method, path, [size, announced](const Request&, httplib::Response& response) {
        response.status = 200;
        if (announced) {
            response.set_content_provider(
                size, "application/octet-stream",
                [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    std::string bytes = generated(offset, std::min<std::uint64_t>(length, generatedPiece));
                    return sink.write(bytes.data(), bytes.size());
                });
            return;
        }
        response.set_chunked_content_provider(
            "application/octet-stream", [size](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= size) {
                    sink.done();
                    return true;
                }
                std::string bytes = generated(offset, std::min<std::uint64_t>(size - offset, generatedPiece));
                return sink.write(bytes.data(), bytes.size());
            });
    });
}

std::string LoopbackServer::generated(std::uint64_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t at = offset + i;
        bytes[i] = static_cast<char>((at ^ (at >> 8) ^ (at >> 16) ^ (at >> 24)) & 0xff);
    }
    return bytes;
}

void LoopbackServer::hang(const std::string& method, const std::string& path) {
    route(method, path, [this](const Request&, httplib::Response& response) {
        std::unique_lock lock(mutex_);
        stopped_.wait(lock, [&] { return stopping_; });
        response.status = 503;
    });
}

void LoopbackServer::serve(const httplib::Request& request, httplib::Response& response) {
    Request recorded{request.method, request.path, {}, request.body, {}, request.remote_port};
    for (const auto& [name, value] : request.headers) {
        recorded.headers.emplace_back(name, value);
    }
    for (const auto& [name, file] : request.files) {
        recorded.parts.push_back({file.name, file.filename, file.content_type, file.content});
    }
    Route route;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(recorded);
        requestCame_.notify_all();
        auto found = routes_.find({request.method, request.path});
        if (found != routes_.end()) {
            route = found->second;
        }
    }
    if (!route) {
        response.status = 404;
        return;
    }
    route(recorded, response);
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool LoopbackServer::waitForRequests(std::size_t count, double realSeconds) const {
    std::unique_lock lock(mutex_);
    return requestCame_.wait_for(lock, std::chrono::duration<double>(realSeconds),
                                 [&] { return requests_.size() >= count; });
}

void LoopbackServer::stop() {
    std::vector<std::shared_ptr<Stream>> streams;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        streams = streams_;
    }
    stopped_.notify_all();
    for (auto& stream : streams) {
        {
            std::lock_guard lock(stream->mutex_);
            if (stream->end_ == Stream::End::open) {
                stream->end_ = Stream::End::cut;
            }
        }
        stream->changed_.notify_all();
    }
    server_->stop();
    if (listener_.joinable()) {
        listener_.join();
    }
}

} // namespace marlet::testing
