#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace marlet::testing {

// An HTTP server on 127.0.0.1 and a port of the system's choosing, playing a remote service for a
// test. Routes are scripted per method and path; it can answer at once, stream at the pace the test
// sets, cut an answer short or never answer. Every request is recorded. Each answer closes its
// connection. Stopping (at the latest when it goes) releases every answer still held back.
class LoopbackServer {
public:
    struct Request {
        struct Part {
            std::string name, filename, contentType, content;
        };
        std::string method;
        std::string path;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;        // empty for a multipart body, which is in `parts`
        std::vector<Part> parts; // the parts of a multipart/form-data body, in order of name
        int remotePort = 0;      // the client's end of the connection

        // The first value of a header, its name compared without case; empty when missing.
        std::string header(const std::string& name) const;
    };

    struct Reply {
        Reply(int status = 200, std::string body = {}, std::string contentType = "text/plain",
              std::vector<std::pair<std::string, std::string>> headers = {})
            : status(status), body(std::move(body)), contentType(std::move(contentType)),
              headers(std::move(headers)) {}

        int status;
        std::string body;
        std::string contentType;
        std::vector<std::pair<std::string, std::string>> headers;
    };

    // An answer the test writes piece by piece; it serves one request. Pieces sent before the
    // request arrives wait for it.
    class Stream {
    public:
        void send(std::string bytes);
        // One server-sent event; each line of `data` becomes a "data:" line.
        void sendEvent(const std::string& name, const std::string& data);
        // Ends the answer properly.
        void finish();
        // Drops the connection without ending the answer.
        void cut();
        // Whether a piece found the connection closed by the client.
        bool clientGone();

    private:
        friend class LoopbackServer;
        enum class End { open, finished, cut };

        std::mutex mutex_;
        std::condition_variable changed_;
        std::deque<std::string> pending_;
        End end_ = End::open;
        bool taken_ = false;
        bool gone_ = false;
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path = "/") const;

    void reply(const std::string& method, const std::string& path, Reply reply);
    void handle(const std::string& method, const std::string& path,
                std::function<Reply(const Request&)> handler);
    // With `announced`, the head announces that many bytes in Content-Length.
    std::shared_ptr<Stream> stream(const std::string& method, const std::string& path, int status = 200,
                                   const std::string& contentType = "text/event-stream",
                                   std::optional<std::size_t> announced = std::nullopt);
    // Announces all of `body` in Content-Length, sends its first `sentBytes` and drops the connection.
    void replyCut(const std::string& method, const std::string& path, std::string body,
                  std::size_t sentBytes);
    // Answers 200 with `size` bytes made as they go out (see `generated`), announced in
    // Content-Length when `announced`, else sent in chunks of no announced length.
    void replyGenerated(const std::string& method, const std::string& path, std::uint64_t size,
                        bool announced);
    // The `count` bytes of a generated answer from `offset` on: not a short repetition.
    static std::string generated(std::uint64_t offset, std::size_t count);
    // Takes the request and never answers.
    void hang(const std::string& method, const std::string& path);

    std::vector<Request> requests() const;
    // Waits in real time until `count` requests have come; false when `realSeconds` pass first.
    bool waitForRequests(std::size_t count, double realSeconds = 20) const;
    void stop();

private:
    using Route = std::function<void(const Request&, httplib::Response&)>;

    void route(const std::string& method, const std::string& path, Route route);
    void serve(const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    mutable std::condition_variable requestCame_;
    std::map<std::pair<std::string, std::string>, Route> routes_;
    std::vector<Request> requests_;
    std::vector<std::shared_ptr<Stream>> streams_;
    bool stopping_ = false;
};

} // namespace marlet::testing
