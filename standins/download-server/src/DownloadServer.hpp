#pragma once

#include "standins/download-server/src/DownloadScript.hpp"
#include "standins/program/LoopbackHttpServer.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace marlet::standins::download {

// The stand-in model host on 127.0.0.1: GET of a path serves the file of that path below the root,
// with its length, spoiled as the script says for that path; a missing file, or a path that would
// leave the root, gets 404. Over TLS when a certificate and key are given.
class DownloadServer {
public:
    struct Options {
        std::filesystem::path root;
        std::optional<std::string> certificateFile; // PEM; with `keyFile`, TLS
        std::optional<std::string> keyFile;
        std::optional<std::string> scriptFile;
    };

    // An error when the certificate or key cannot be used.
    static std::expected<std::unique_ptr<DownloadServer>, std::string> make(Options options);
    ~DownloadServer();

    // Listens on `port` (0: one the system chooses); the port, or an error.
    std::expected<int, std::string> bind(int port);
    // Serves until `stop`; stalled answers let go.
    void serve();
    void stop();

private:
    explicit DownloadServer(Options options, std::unique_ptr<httplib::Server> server);
    void answer(const httplib::Request& request, httplib::Response& response);
    std::optional<std::string> fileBytes(const std::string& path) const;

    Options options_;
    LoopbackHttpServer server_;
    std::mutex mutex_; // the request counts
    std::map<std::string, std::size_t> requestsByPath_;
};

} // namespace marlet::standins::download
