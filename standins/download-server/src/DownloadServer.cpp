/*
 * Serves the files below a root folder over HTTP or HTTPS and spoils the answers as the script
 * says. make() builds the server and sends GET requests for all paths to answer(), which reads the
 * script afresh and settles on a status, a 404 or the file. The file's body goes out through a
 * content provider that httplib calls piece by piece after answer() has returned. Requests share
 * the counts by path, which a mutex guards.
 */
#include "standins/download-server/src/DownloadServer.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <sstream>
#include <thread>

namespace marlet::standins::download {
namespace {

void downloadLog(const std::string& line) {
    std::fprintf(stderr, "download-server: %s\n", line.c_str());
}

// The bytes the answer carries before it ends, is cut or stalls, of a file of `size` bytes.
std::size_t sendableBytes(const DownloadRule& rule, std::size_t size) {
    // The smallest limit wins: a 100-byte file announced as 80 and cut after 50 sends 50.
    // Announced as 200 without other limits it sends 100, as there is no more to send.
    std::size_t sendable = std::min(size, rule.announced.value_or(size));
    for (const auto& limit : {rule.cutAfter, rule.stallAfter}) {
        if (limit) {
            sendable = std::min(sendable, *limit);
        }
    }
    return sendable;
}

} // namespace

DownloadServer::DownloadServer(Options options, std::unique_ptr<httplib::Server> server)
    : options_(std::move(options)), server_(std::move(server)) {}

DownloadServer::~DownloadServer() = default;

std::expected<std::unique_ptr<DownloadServer>, std::string> DownloadServer::make(Options options) {
    std::unique_ptr<httplib::Server> http;
    if (options.certificateFile && options.keyFile) {
        auto tls = std::make_unique<httplib::SSLServer>(options.certificateFile->c_str(),
                                                        options.keyFile->c_str());
        // SSLServer does not throw for files it cannot use, so its state has to be asked before it
        // is put to work.
        if (!tls->is_valid()) {
            return std::unexpected("the certificate or its key cannot be used");
        }
        http = std::move(tls);
    } else if (options.certificateFile || options.keyFile) {
        return std::unexpected("a certificate needs its key, and a key its certificate");
    } else {
        http = std::make_unique<httplib::Server>();
    }
    std::unique_ptr<DownloadServer> server(new DownloadServer(std::move(options), std::move(http)));
    // The raw pointer stays good when the unique_ptr moves, since the object keeps its heap
    // address, and it owns the HTTP server that holds this handler.
    server->server_.http().Get(
        ".*", [raw = server.get()](const httplib::Request& request, httplib::Response& response) {
            raw->answer(request, response);
        });
    return server;
}

std::expected<int, std::string> DownloadServer::bind(int port) {
    return server_.bind(port);
}

void DownloadServer::serve() {
    server_.serve();
}

void DownloadServer::stop() {
    server_.stop();
}

std::optional<std::string> DownloadServer::fileBytes(const std::string& path) const {
    const std::filesystem::path relative = std::filesystem::path(path).relative_path();
    // "/models/a.bin" becomes "models/a.bin"; an absolute right side would make the join below
    // drop the root. Elements are compared whole, so ".." is refused anywhere in the path while
    // "a..b" passes.
    if (!path.starts_with('/') || std::ranges::find(relative, "..") != relative.end()) {
        return std::nullopt;
    }
    const auto file = options_.root / relative;
    std::error_code error;
    // The overload with an error code makes a failed lookup count as no file instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Tests `in`, not `bytes`: streaming an empty file sets the fail bit on `bytes`, yet an empty
    // file is still a file.
    return in ? std::optional(bytes.str()) : std::nullopt;
}

void DownloadServer::answer(const httplib::Request& request, httplib::Response& response) {
    std::size_t ordinal = 0;
    {
        // httplib answers requests on several threads. The lock covers just the count, so a slow
        // answer does not hold up the others.
        std::lock_guard lock(mutex_);
        // A new path starts at 0 and so gets 1. Counting comes before the script is read, so a
        // first request that ends in 500 has still used up `firstStatus`.
        ordinal = ++requestsByPath_[request.path];
    }
    const auto script = options_.scriptFile ? DownloadScript::read(*options_.scriptFile) : DownloadScript{};
    if (!script) {
        downloadLog("script unusable: " + script.error());
        response.status = 500;
        response.set_content("script unusable: " + script.error() + "\n", "text/plain");
        return;
    }
    const auto rule = script->ruleFor(request.path);
    // With only `firstStatus` 503 set, the first request of the path gets 503 and the second the
    // file. With `status` set too, later requests get that one.
    const auto status = ordinal == 1 && rule.firstStatus ? rule.firstStatus : rule.status;
    if (status) {
        response.status = *status;
        response.set_content("status " + std::to_string(*status) + "\n", "text/plain");
        return;
    }
    auto bytes = fileBytes(request.path);
    if (!bytes) {
        response.status = 404;
        response.set_content("no such file\n", "text/plain");
        return;
    }
    const std::size_t announced = rule.announced.value_or(bytes->size());
    const std::size_t sendable = sendableBytes(rule, bytes->size());
    response.status = 200;
    // The provider owns the file's bytes and a copy of the rule because the locals of answer() are
    // gone when it runs.
    response.set_content_provider(
        announced, "application/octet-stream",
        [this, rule, sendable, bytes = std::move(*bytes)](std::size_t offset, std::size_t length,
                                                          httplib::DataSink& sink) {
            // Reached when less may be sent than was announced; once the full announced length is
            // out, httplib asks for no more.
            if (offset >= sendable) {
                if (rule.stallAfter) {
                    server_.hold(sink.is_writable);
                }
                return false; // the connection closes short of what was announced
            }
            std::size_t piece = std::min(length, sendable - offset);
            if (rule.throttleBytes > 0) {
                piece = std::min(piece, rule.throttleBytes);
                // No pause before the first piece: 250 bytes in pieces of 100 go out as 100, 100
                // and 50, with two pauses between them.
                if (offset > 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(rule.throttleMilliseconds));
                }
            }
            return sink.write(bytes.data() + offset, piece);
        });
}


} // namespace marlet::standins::download
