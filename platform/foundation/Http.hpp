#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet::platform {

class DispatchQueue;

// HTTP requests over libcurl, run on one thread of the platform and answered on a dispatch queue.
// Nothing here blocks the caller. Time limits run on the active clock, so tests drive them; the
// connect limit alone is the network stack's own, in real time. Nothing of a request (its headers
// carry tokens) or of its answer is ever logged or printed.
class Http {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    struct Request {
        std::string method = "GET";
        std::string url; // http or https only
        Headers headers;
        std::string body;
        // The whole exchange, from the call to the last byte.
        double timeout = 60;
        // The longest wait for the answer's next bytes.
        std::optional<double> idleTimeout;
        std::optional<double> connectTimeout;
        // Off: a redirect is the answer, with its status and Location header. On: see `redirected`.
        // A request to this machine (localhost, 127.0.0.0/8, ::1), where the app's own servers
        // listen, never follows one.
        bool followRedirects = true;
        // The most bytes of body the answer may bring, counted as they arrive.
        std::size_t maxResponseBytes = 64 * 1024 * 1024;
        // A bulk transfer that gives way to all other traffic: its packets are marked as background
        // traffic (DSCP CS1) and the server is told its urgency is the lowest ("Priority: u=7").
        bool background = false;
    };

    struct Response {
        int status = 0;
        Headers headers;
        std::string body;

        // The first value of a header, its name compared without case.
        std::optional<std::string> header(std::string_view name) const;
    };

    // A failure of the exchange itself. An answer with any status, 4xx and 5xx included, is a
    // Response, not an Error.
    struct Error {
        enum class Code {
            badURL, // not a usable http(s) address
            cannotFindHost,
            connectionRefused, // nothing accepted the connection
            timedOut,
            cancelled,
            connectionLost, // the connection ended before the answer did
            badResponse,    // what came back is not HTTP
            tooManyRedirects,
            badRequest,       // a method or header holding CR, LF or NUL; nothing was sent
            responseTooLarge, // the body passed `maxResponseBytes`
            // A proxy on the way (from the environment's https_proxy and the like) wants
            // credentials before it opens the tunnel; none are ever given.
            authenticationRequired,
            transport, // any other failure of the connection (TLS, sockets)
        };

        Code code;
        std::string message;

        // The number logs show for the failure: refused -1004, lost -1005, timed out -1001,
        // cancelled -999, any other -1.
        int number() const {
            switch (code) {
            case Code::connectionRefused:
                return -1004;
            case Code::connectionLost:
                return -1005;
            case Code::timedOut:
                return -1001;
            case Code::cancelled:
                return -999;
            default:
                return -1;
            }
        }
    };

    // One exchange in flight. Cancelling ends it with Error::Code::cancelled unless it has already
    // ended; any thread may cancel, any number of times.
    class Task {
    public:
        virtual ~Task() = default;
        virtual void cancel() = 0;
    };

    using Completion = std::function<void(std::expected<Response, Error>)>;

    // The handlers of an answer read as it arrives. All run on the queue given with them, which
    // must be serial: the head once, then the body in pieces, then exactly one completion; nothing
    // comes after the completion. An answer that passes `maxResponseBytes` has shown its head.
    struct StreamHandlers {
        std::function<void(const Response& head)> onResponse; // status and headers; empty body
        std::function<void(std::string bytes)> onData;
        std::function<void(std::expected<void, Error>)> onComplete;
    };

    // Connections for `host`:`port` go to `toHost`:`toPort` instead; the request keeps its address
    // (Host header, TLS name). Tests point real service names at loopback servers with it.
    struct ConnectTo {
        std::string host;
        int port;
        std::string toHost;
        int toPort;
    };

    // What is still in flight when the platform begins to end is cancelled then, before any queue
    // it would answer on can go, and nobody is called back; a request made after that ends the same
    // way at once.
    Http();
    ~Http(); // ends what is in flight without calling anyone back
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    static Http& shared();

    // The whole answer in one completion on `queue`. Every callback is posted, never made before
    // the call returns. The queue must outlive the task, or the task be cancelled before it goes.
    std::shared_ptr<Task> send(Request request, DispatchQueue& queue, Completion completion);
    std::shared_ptr<Task> stream(Request request, DispatchQueue& queue, StreamHandlers handlers);

    void addConnectTo(ConnectTo rule);
    // Servers whose certificate chains up to one of `pem`'s are trusted besides those the system
    // trusts, by this Http alone. Tests trust their own servers with it; the app never does. False,
    // and nothing trusted, when `pem` holds no certificate.
    bool addTrustedCertificate(const std::string& pem);
    // Every request head as it goes on the wire (its request line and headers as sent), handed to
    // `watcher` on the HTTP thread, for tests that check what a client sends; the app never
    // watches, since heads carry credentials.
    using HeadWatcher = std::function<void(std::string head)>;
    void watchSentHeads(HeadWatcher watcher);
    // Where a connection for `host`:`port` goes: the first rule for them, else they themselves.
    std::pair<std::string, int> connectionTarget(const std::string& host, int port) const;

    // The request that following a redirect answer makes: its address resolved against the one
    // asked; GET without the body (and its Content-Type) after a 303, and after a 301 or 302 to a
    // POST; the rest as asked. An https exchange never goes on over http. On leaving the origin
    // (scheme, host and port) only the headers that describe the wanted answer go along (Accept,
    // Accept-Encoding, Accept-Language, Content-Type, User-Agent): any other may carry credentials;
    // and a body never goes along, so a 307 or 308 of a request with one is refused there. A refused
    // address is `Code::badURL`.
    static std::expected<Request, Error> redirected(const Request& from, int status,
                                                    std::string_view location);
    static bool isRedirect(int status);
    // Whether `url` is a whole http or https address, as a request needs.
    static bool isHttpAddress(const std::string& url);

private:
    class Transfer;
    class Engine;

    std::shared_ptr<Task> start(std::shared_ptr<Transfer> transfer);

    mutable std::mutex mutex_;
    std::vector<ConnectTo> connectTo_;
    std::string trustedCertificates_; // PEM
    std::shared_ptr<const HeadWatcher> headWatcher_;
    std::shared_ptr<Engine> engine_;
};

} // namespace marlet::platform
