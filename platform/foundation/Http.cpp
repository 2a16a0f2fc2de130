#include "platform/foundation/Http.hpp"

#include "platform/runtime/AwaitedAnswer.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <curl/curl.h>
#include <map>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <strings.h>
#include <sys/socket.h>

namespace marlet::platform {
namespace {

constexpr long maxRedirects = 16;
constexpr int backgroundTrafficClass = 0x20; // DSCP CS1: background traffic
constexpr std::string_view backgroundPriority = "Priority: u=7";
// A proxy's answer to the tunnel's CONNECT when it wants credentials.
constexpr long proxyAuthenticationRequired = 407;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string_view trim(std::string_view text) {
    constexpr std::string_view blank = " \t\r\n";
    auto first = text.find_first_not_of(blank);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

Http::Error::Code codeFor(CURLcode result) {
    using Code = Http::Error::Code;
    switch (result) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return Code::badURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Code::cannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return Code::connectionRefused;
    case CURLE_OPERATION_TIMEDOUT:
        return Code::timedOut;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return Code::connectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return Code::badResponse;
    case CURLE_TOO_MANY_REDIRECTS:
        return Code::tooManyRedirects;
    default:
        return Code::transport;
    }
}

// An absolute http or https address, taken apart.
struct Address {
    std::string url;
    std::string scheme; // lower case
    std::string host;
    std::string port; // the scheme's own when none is written

    bool sameOrigin(const Address& other) const {
        return scheme == other.scheme && strcasecmp(host.c_str(), other.host.c_str()) == 0 &&
               port == other.port;
    }
};

std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK) {
        return std::nullopt;
    }
    std::string value(text);
    curl_free(text);
    return value;
}

// `reference` read as an address of its own, or relative to `base` when one is given; none when
// that is not an http(s) address.
std::optional<Address> addressOf(const std::string& reference, const std::string* base = nullptr) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if ((base && curl_url_set(url.get(), CURLUPART_URL, base->c_str(), 0) != CURLUE_OK) ||
        curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    auto full = part(url.get(), CURLUPART_URL);
    auto scheme = part(url.get(), CURLUPART_SCHEME);
    auto host = part(url.get(), CURLUPART_HOST);
    auto port = part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!full || !scheme || !host || !port || (*scheme != "http" && *scheme != "https")) {
        return std::nullopt;
    }
    return Address{*full, *scheme, *host, *port};
}

// Marks the socket of a background transfer; a socket that cannot be marked still serves.
int markBackground(void*, curl_socket_t socket, curlsocktype) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        int value = backgroundTrafficClass;
        if (address.ss_family == AF_INET6) {
            ::setsockopt(socket, IPPROTO_IPV6, IPV6_TCLASS, &value, sizeof value);
        } else if (address.ss_family == AF_INET) {
            ::setsockopt(socket, IPPROTO_IP, IP_TOS, &value, sizeof value);
        }
    }
    return CURL_SOCKOPT_OK;
}

// Reads every certificate of `pem` into `store`, or only counts them when there is none.
int addCertificates(X509_STORE* store, const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    int count = 0;
    while (X509* certificate = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr) {
        if (store) {
            X509_STORE_add_cert(store, certificate);
        }
        X509_free(certificate);
        ++count;
    }
    ERR_clear_error(); // the read past the last certificate
    BIO_free(bio);
    return count;
}

// Extends the trust store of a TLS connection being set up with the certificates of `pem`.
CURLcode trustCertificates(CURL*, void* context, void* pem) {
    addCertificates(SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context)), *static_cast<std::string*>(pem));
    return CURLE_OK;
}

// The machine itself: the app's own servers (the sidecars) listen there, and a redirect from one
// leads the exchange somewhere it did not mean to go.
bool isLoopback(const std::string& url) {
    auto address = addressOf(url);
    if (!address) {
        return false;
    }
    const std::string& host = address->host;
    return strcasecmp(host.c_str(), "localhost") == 0 || host.starts_with("127.") || host == "[::1]";
}

bool isHttpURL(const std::string& url) {
    return addressOf(url).has_value();
}

bool hasControlCharacters(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool isSendable(const Http::Request& request) {
    return !hasControlCharacters(request.method) &&
           std::ranges::none_of(request.headers, [](const auto& header) {
               return hasControlCharacters(header.first) || hasControlCharacters(header.second);
           });
}

// The headers that go along when a redirect leaves the origin; any other may carry credentials.
bool travelsAcrossOrigins(std::string_view name) {
    for (std::string_view safe :
         {"Accept", "Accept-Encoding", "Accept-Language", "Content-Type", "User-Agent"}) {
        if (name.size() == safe.size() && strncasecmp(name.data(), safe.data(), safe.size()) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<std::string> Http::Response::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

// The curl multi handle and the thread that drives it. Transfers join and leave through lists the
// thread takes at each turn; curl_multi_wakeup ends its wait.
class Http::Engine {
public:
    Engine();
    ~Engine();

    // A transfer added once the engine has stopped ends at once, without a word.
    void add(std::shared_ptr<Transfer> transfer);
    // Takes a transfer that ended early (cancelled, timed out) off the wire.
    void retire(std::shared_ptr<Transfer> transfer);
    bool hasStopped();
    // Ends the thread and every transfer with it, none calling back, and closes their connections.
    // On the main thread, once.
    void stop();

private:
    void run();
    void takeChanges();
    void collectFinished();

    CURLM* multi_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Transfer>> added_;
    std::vector<std::shared_ptr<Transfer>> retired_;
    bool stopped_ = false;                              // guarded by mutex_; then no one wakes `multi_`
    std::map<CURL*, std::shared_ptr<Transfer>> active_; // the engine thread's alone
    std::atomic<bool> stopping_ = false;
    std::unique_ptr<Thread> thread_;
};

// One exchange: its curl handle, what has come back so far, and the one-time ending.
class Http::Transfer : public Http::Task, public std::enable_shared_from_this<Transfer> {
public:
    Transfer(Request request, DispatchQueue& queue, Completion completion)
        : request_(std::move(request)), queue_(queue), completion_(std::move(completion)) {}
    Transfer(Request request, DispatchQueue& queue, StreamHandlers handlers)
        : request_(std::move(request)), queue_(queue), handlers_(std::move(handlers)) {}
    ~Transfer() override {
        if (easy_) {
            curl_easy_cleanup(easy_);
        }
        curl_slist_free_all(headerList_);
        curl_slist_free_all(connectToList_);
    }

    // Makes the curl handle; an error when the request cannot go out.
    std::optional<Error> prepare(const std::vector<std::string>& connectTo, std::string trustedCertificates);
    // Sets what differs from one request of the exchange to the next: address, method, body, headers.
    void configureRequest();
    void start(Engine& engine);

    void cancel() override { endEarly(Error{Error::Code::cancelled, "cancelled"}); }
    void endEarly(Error error);
    bool hasEnded() {
        std::lock_guard lock(mutex_);
        return finished_;
    }
    // On the engine thread, when curl is done with it.
    void completed(CURLcode result);
    // The engine goes: ends without a word.
    void abandon();
    CURL* easy() const { return easy_; }
    void watchHeads(std::shared_ptr<const HeadWatcher> watcher);

private:
    static int onDebug(CURL*, curl_infotype type, char* bytes, size_t size, void* self);
    static size_t onHeader(char* bytes, size_t size, size_t count, void* self);
    static size_t onBody(char* bytes, size_t size, size_t count, void* self);

    void watchIdle(double delay);
    // Whether the answer so far is a redirect this exchange follows; with `mutex_` held.
    bool followsLocked() const {
        return request_.followRedirects && isRedirect(response_.status) && response_.header("Location") &&
               !isLoopback(request_.url);
    }
    // Sends the request the redirect leads to, or ends the exchange when it may not go there.
    void followLocked();
    // Ends the exchange once, with `mutex_` held; false when it had already ended.
    bool finishLocked(std::expected<void, Error> outcome);
    void deliverHeadLocked();
    void post(std::function<void()> block) { queue_.async(std::move(block)); }

    Request request_; // the current request of the exchange; redirects replace it
    DispatchQueue& queue_;
    const Completion completion_;   // set when the answer is collected
    const StreamHandlers handlers_; // set when it is streamed
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    curl_slist* connectToList_ = nullptr;
    char errorText_[CURL_ERROR_SIZE] = {};
    std::string trustedCertificates_; // read by curl while a connection is set up
    std::shared_ptr<const HeadWatcher> headWatcher_;

    std::mutex mutex_;
    Engine* engine_ = nullptr; // none once ended
    bool finished_ = false;
    bool headDelivered_ = false;
    Response response_;
    std::size_t received_ = 0; // body bytes of the current answer
    long redirects_ = 0;
    double lastActivity_ = 0;
    std::shared_ptr<WorkItem> timeout_;
    std::shared_ptr<WorkItem> idle_;
    // From the start until the transfer ends, after what its end posts.
    std::optional<AwaitedAnswer> answer_;
};

std::optional<Http::Error> Http::Transfer::prepare(const std::vector<std::string>& connectTo,
                                                   std::string trustedCertificates) {
    if (!isHttpURL(request_.url)) {
        return Error{Error::Code::badURL, "not an http(s) address: " + request_.url};
    }
    if (!isSendable(request_)) {
        return Error{Error::Code::badRequest, "CR, LF or NUL in the method or a header"};
    }
    easy_ = curl_easy_init();
    if (!easy_) {
        return Error{Error::Code::transport, "could not make a transfer"};
    }
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
    if (request_.connectTimeout) {
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(*request_.connectTimeout * 1000));
    }
    for (const auto& rule : connectTo) {
        connectToList_ = curl_slist_append(connectToList_, rule.c_str());
    }
    curl_easy_setopt(easy_, CURLOPT_CONNECT_TO, connectToList_);
    trustedCertificates_ = std::move(trustedCertificates);
    if (!trustedCertificates_.empty()) {
        curl_easy_setopt(easy_, CURLOPT_SSL_CTX_FUNCTION, &trustCertificates);
        curl_easy_setopt(easy_, CURLOPT_SSL_CTX_DATA, &trustedCertificates_);
    }
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    if (request_.background) {
        curl_easy_setopt(easy_, CURLOPT_SOCKOPTFUNCTION, &markBackground);
    }
    configureRequest();
    return std::nullopt;
}

void Http::Transfer::configureRequest() {
    curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L); // forgets the method of the request before
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, nullptr);
    if (request_.method == "HEAD") {
        curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    } else if (request_.method != "GET" || !request_.body.empty()) {
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.data());
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
        if (request_.method != "POST") {
            curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request_.method.c_str());
        }
    }
    curl_slist_free_all(headerList_);
    headerList_ = nullptr;
    for (const auto& [name, value] : request_.headers) {
        headerList_ = curl_slist_append(headerList_, (name + ": " + value).c_str());
    }
    if (request_.background) {
        headerList_ = curl_slist_append(headerList_, std::string(backgroundPriority).c_str());
    }
    headerList_ = curl_slist_append(headerList_, "Expect:"); // no 100-continue round trip
    if (!Response{0, request_.headers, {}}.header("Content-Type")) {
        // A body goes out as the request describes it: libcurl would call it a form.
        headerList_ = curl_slist_append(headerList_, "Content-Type:");
    }
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
}

void Http::Transfer::watchHeads(std::shared_ptr<const HeadWatcher> watcher) {
    headWatcher_ = std::move(watcher);
    curl_easy_setopt(easy_, CURLOPT_DEBUGFUNCTION, &Transfer::onDebug);
    curl_easy_setopt(easy_, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(easy_, CURLOPT_VERBOSE, 1L); // the debug function hears nothing without it
}

int Http::Transfer::onDebug(CURL*, curl_infotype type, char* bytes, size_t size, void* self) {
    if (type == CURLINFO_HEADER_OUT) {
        (*static_cast<Transfer*>(self)->headWatcher_)(std::string(bytes, size));
    }
    return 0;
}

void Http::Transfer::start(Engine& engine) {
    {
        std::lock_guard lock(mutex_);
        engine_ = &engine;
        lastActivity_ = Clock::active().uptime();
        // A server answers in real time, piece by piece for a stream, while the app's own timers run
        // on; the address goes without its query, which may carry a key.
        answer_.emplace("the answer to " + request_.method + " " +
                            request_.url.substr(0, request_.url.find_first_of("?#")),
                        AwaitedAnswer::Pace::realTime);
        std::weak_ptr<Transfer> weak = shared_from_this();
        timeout_ = WorkItem::make([weak] {
            if (auto self = weak.lock()) {
                self->endEarly(Error{Error::Code::timedOut, "the request timed out"});
            }
        });
        DispatchQueue::global().asyncAfter(request_.timeout, timeout_);
    }
    if (request_.idleTimeout) {
        watchIdle(*request_.idleTimeout);
    }
    engine.add(shared_from_this());
}

void Http::Transfer::watchIdle(double delay) {
    std::weak_ptr<Transfer> weak = shared_from_this();
    auto item = WorkItem::make([weak] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        double quietFor;
        double limit;
        {
            std::lock_guard lock(self->mutex_); // a redirect replaces the request
            quietFor = Clock::active().uptime() - self->lastActivity_;
            limit = *self->request_.idleTimeout;
        }
        if (quietFor >= limit) {
            self->endEarly(Error{Error::Code::timedOut, "no data arrived in time"});
        } else {
            self->watchIdle(limit - quietFor);
        }
    });
    {
        std::lock_guard lock(mutex_);
        if (finished_) {
            return;
        }
        idle_ = item;
    }
    DispatchQueue::global().asyncAfter(delay, item);
}

size_t Http::Transfer::onHeader(char* bytes, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    std::string_view line(bytes, size * count);
    std::lock_guard lock(transfer.mutex_);
    if (transfer.finished_) {
        return 0; // ends the transfer
    }
    transfer.lastActivity_ = Clock::active().uptime();
    Response& response = transfer.response_;
    if (line.starts_with("HTTP/")) {
        // Each answer on the way (a redirect) starts afresh; the last one counts.
        response.headers.clear();
        response.status = 0;
        auto space = line.find(' ');
        if (space != std::string_view::npos) {
            auto code = trim(line.substr(space + 1)).substr(0, 3);
            std::from_chars(code.data(), code.data() + code.size(), response.status);
        }
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        response.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return line.size();
}

size_t Http::Transfer::onBody(char* bytes, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    std::lock_guard lock(transfer.mutex_);
    if (transfer.finished_) {
        return 0; // ends the transfer
    }
    transfer.lastActivity_ = Clock::active().uptime();
    if (transfer.followsLocked()) {
        return size * count; // a redirect's own body is nobody's
    }
    transfer.received_ += size * count;
    if (!transfer.completion_) {
        transfer.deliverHeadLocked();
    }
    if (transfer.received_ > transfer.request_.maxResponseBytes) {
        transfer.finishLocked(std::unexpected(Error{
            Error::Code::responseTooLarge,
            "the answer is larger than " + std::to_string(transfer.request_.maxResponseBytes) + " bytes"}));
        return 0; // ends the transfer
    }
    if (transfer.completion_) {
        transfer.response_.body.append(bytes, size * count);
    } else {
        if (transfer.handlers_.onData) {
            transfer.post([onData = transfer.handlers_.onData, piece = std::string(bytes, size * count)] {
                onData(piece);
            });
        }
    }
    return size * count;
}

void Http::Transfer::deliverHeadLocked() {
    if (std::exchange(headDelivered_, true) || !handlers_.onResponse) {
        return;
    }
    post([onResponse = handlers_.onResponse, head = Response{response_.status, response_.headers, {}}] {
        onResponse(head);
    });
}

void Http::Transfer::completed(CURLcode result) {
    std::lock_guard lock(mutex_);
    if (result == CURLE_OK && followsLocked()) {
        followLocked();
        return;
    }
    if (result == CURLE_OK) {
        finishLocked({});
        return;
    }
    std::string message = errorText_[0] ? errorText_ : curl_easy_strerror(result);
    Error::Code code = codeFor(result);
    // The address was checked before it went out: refusing a protocol now means an answer without
    // an HTTP status line.
    if (result == CURLE_UNSUPPORTED_PROTOCOL && response_.status == 0) {
        code = Error::Code::badResponse;
    }
    long proxyStatus = 0;
    curl_easy_getinfo(easy_, CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
    if (proxyStatus == proxyAuthenticationRequired) {
        code = Error::Code::authenticationRequired;
    }
    finishLocked(std::unexpected(Error{code, std::move(message)}));
}

void Http::Transfer::followLocked() {
    if (finished_ || !engine_) {
        return;
    }
    if (++redirects_ > maxRedirects) {
        finishLocked(std::unexpected(Error{Error::Code::tooManyRedirects,
                                           "more than " + std::to_string(maxRedirects) + " redirects"}));
        return;
    }
    auto next = redirected(request_, response_.status, *response_.header("Location"));
    if (!next) {
        finishLocked(std::unexpected(std::move(next.error())));
        return;
    }
    request_ = std::move(*next);
    response_ = {};
    received_ = 0;
    errorText_[0] = '\0';
    configureRequest();
    engine_->add(shared_from_this());
}

void Http::Transfer::endEarly(Error error) {
    std::lock_guard lock(mutex_);
    Engine* engine = engine_;
    if (finishLocked(std::unexpected(std::move(error))) && engine) {
        engine->retire(shared_from_this());
    }
}

bool Http::Transfer::finishLocked(std::expected<void, Error> outcome) {
    if (std::exchange(finished_, true)) {
        return false;
    }
    // The answer is awaited until its completion (or a stream's `onComplete`) has run on the
    // transfer's queue, not only until it was posted there: a block still queued is work the app
    // has yet to do with the answer. A stream without `onComplete` ends it here.
    std::shared_ptr<AwaitedAnswer> awaited;
    if (answer_) {
        awaited = std::make_shared<AwaitedAnswer>(std::move(*answer_));
        answer_.reset();
    }
    engine_ = nullptr;
    if (timeout_) {
        timeout_->cancel();
    }
    if (idle_) {
        idle_->cancel();
    }
    if (completion_) {
        std::expected<Response, Error> answer = outcome ? std::expected<Response, Error>(std::move(response_))
                                                        : std::unexpected(std::move(outcome.error()));
        post([completion = completion_, answer = std::move(answer), awaited] {
            completion(answer);
            if (awaited) {
                awaited->end();
            }
        });
        return true;
    }
    if (outcome) {
        deliverHeadLocked();
    }
    if (handlers_.onComplete) {
        post([onComplete = handlers_.onComplete, outcome = std::move(outcome), awaited] {
            onComplete(outcome);
            if (awaited) {
                awaited->end();
            }
        });
    }
    return true;
}

void Http::Transfer::abandon() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    engine_ = nullptr;
    answer_.reset();
    if (timeout_) {
        timeout_->cancel();
    }
    if (idle_) {
        idle_->cancel();
    }
}

Http::Engine::Engine() : multi_(curl_multi_init()) {
    thread_ = std::make_unique<Thread>("com.marlet.http", [this] { run(); });
}

Http::Engine::~Engine() {
    stop();
}

void Http::Engine::stop() {
    if (!thread_) {
        return;
    }
    stopping_ = true;
    {
        std::lock_guard lock(mutex_);
        curl_multi_wakeup(multi_);
    }
    thread_->join();
    thread_.reset();
    std::vector<std::shared_ptr<Transfer>> left;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        left.swap(added_);
        retired_.clear();
    }
    for (auto& [easy, transfer] : active_) {
        curl_multi_remove_handle(multi_, easy);
        left.push_back(std::move(transfer));
    }
    active_.clear();
    for (auto& transfer : left) {
        transfer->abandon();
    }
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
}

void Http::Engine::add(std::shared_ptr<Transfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        if (!stopped_) {
            added_.push_back(std::move(transfer));
            curl_multi_wakeup(multi_);
            return;
        }
    }
    transfer->abandon();
}

bool Http::Engine::hasStopped() {
    std::lock_guard lock(mutex_);
    return stopped_;
}

void Http::Engine::retire(std::shared_ptr<Transfer> transfer) {
    std::lock_guard lock(mutex_);
    if (!stopped_) {
        retired_.push_back(std::move(transfer));
        curl_multi_wakeup(multi_);
    }
}

void Http::Engine::run() {
    while (!stopping_) {
        takeChanges();
        int running = 0;
        curl_multi_perform(multi_, &running);
        collectFinished();
        ScopedBlockingCall blocking;
        curl_multi_poll(multi_, nullptr, 0, 30000, nullptr);
    }
}

void Http::Engine::takeChanges() {
    std::vector<std::shared_ptr<Transfer>> added;
    std::vector<std::shared_ptr<Transfer>> retired;
    {
        std::lock_guard lock(mutex_);
        added.swap(added_);
        retired.swap(retired_);
    }
    for (auto& transfer : added) {
        if (transfer->hasEnded()) {
            continue; // it ended before it got on the wire
        }
        curl_multi_add_handle(multi_, transfer->easy());
        active_.emplace(transfer->easy(), std::move(transfer));
    }
    for (auto& transfer : retired) {
        if (active_.erase(transfer->easy()) > 0) {
            curl_multi_remove_handle(multi_, transfer->easy());
        }
    }
}

void Http::Engine::collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        CURL* easy = message->easy_handle;
        CURLcode result = message->data.result;
        auto found = active_.find(easy);
        if (found == active_.end()) {
            continue;
        }
        std::shared_ptr<Transfer> transfer = std::move(found->second);
        active_.erase(found);
        curl_multi_remove_handle(multi_, easy);
        transfer->completed(result);
    }
}

Http::Http() {
    initCurlOnce();
    engine_ = std::make_shared<Engine>();
    if (Platform::exists()) {
        Platform::current().whenEnding([engine = std::weak_ptr<Engine>(engine_)] {
            if (auto running = engine.lock()) {
                running->stop();
            }
        });
    }
}

Http::~Http() = default;

Http& Http::shared() {
    return Platform::current().shared<Http>();
}

void Http::addConnectTo(ConnectTo rule) {
    std::lock_guard lock(mutex_);
    connectTo_.push_back(std::move(rule));
}

bool Http::addTrustedCertificate(const std::string& pem) {
    if (addCertificates(nullptr, pem) == 0) {
        return false;
    }
    std::lock_guard lock(mutex_);
    trustedCertificates_ += pem;
    trustedCertificates_ += '\n';
    return true;
}

void Http::watchSentHeads(HeadWatcher watcher) {
    std::lock_guard lock(mutex_);
    headWatcher_ = watcher ? std::make_shared<const HeadWatcher>(std::move(watcher)) : nullptr;
}

std::pair<std::string, int> Http::connectionTarget(const std::string& host, int port) const {
    std::lock_guard lock(mutex_);
    for (const auto& rule : connectTo_) {
        if (rule.host == host && rule.port == port) {
            return {rule.toHost, rule.toPort};
        }
    }
    return {host, port};
}

bool Http::isHttpAddress(const std::string& url) {
    return isHttpURL(url);
}

bool Http::isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::expected<Http::Request, Http::Error> Http::redirected(const Request& from, int status,
                                                           std::string_view location) {
    auto origin = addressOf(from.url);
    auto target = origin ? addressOf(std::string(location), &from.url) : std::nullopt;
    if (!target) {
        return std::unexpected(Error{Error::Code::badURL, "a redirect to an address that is not http(s)"});
    }
    if (origin->scheme == "https" && target->scheme != "https") {
        return std::unexpected(Error{Error::Code::badURL, "a redirect from https to http"});
    }
    Request next = from;
    next.url = target->url;
    bool becomesGet = from.method != "HEAD" &&
                      (status == 303 || ((status == 301 || status == 302) && from.method == "POST"));
    if (becomesGet) {
        next.method = "GET";
        next.body.clear();
    }
    bool leavesOrigin = !origin->sameOrigin(*target);
    if (leavesOrigin && !next.body.empty()) {
        return std::unexpected(
            Error{Error::Code::badURL, "a redirect that would carry the body to another origin"});
    }
    std::erase_if(next.headers, [&](const auto& header) {
        bool describesBody = strcasecmp(header.first.c_str(), "Content-Type") == 0;
        return (becomesGet && describesBody) || (leavesOrigin && !travelsAcrossOrigins(header.first));
    });
    return next;
}

std::shared_ptr<Http::Task> Http::send(Request request, DispatchQueue& queue, Completion completion) {
    return start(std::make_shared<Transfer>(std::move(request), queue, std::move(completion)));
}

std::shared_ptr<Http::Task> Http::stream(Request request, DispatchQueue& queue, StreamHandlers handlers) {
    return start(std::make_shared<Transfer>(std::move(request), queue, std::move(handlers)));
}

std::shared_ptr<Http::Task> Http::start(std::shared_ptr<Transfer> transfer) {
    std::vector<std::string> connectTo;
    std::string trustedCertificates;
    std::shared_ptr<const HeadWatcher> headWatcher;
    {
        std::lock_guard lock(mutex_);
        trustedCertificates = trustedCertificates_;
        headWatcher = headWatcher_;
        for (const auto& rule : connectTo_) {
            connectTo.push_back(rule.host + ":" + std::to_string(rule.port) + ":" + rule.toHost + ":" +
                                std::to_string(rule.toPort));
        }
    }
    // Once the platform has begun to end, even a request that fails before it goes out is not told:
    // the queue its failure would come on may be going.
    if (engine_->hasStopped()) {
        transfer->abandon();
    } else if (auto error = transfer->prepare(connectTo, std::move(trustedCertificates))) {
        transfer->endEarly(std::move(*error));
    } else {
        if (headWatcher) {
            transfer->watchHeads(std::move(headWatcher));
        }
        transfer->start(*engine_);
    }
    return transfer;
}

} // namespace marlet::platform
