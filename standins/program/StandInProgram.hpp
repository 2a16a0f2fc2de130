#pragma once

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marlet::standins {

// "--name value" pairs, each name one of `known` and at most once, every one of `required`
// present; none otherwise.
std::optional<std::map<std::string, std::string>> readOptionPairs(int argc, const char* const* argv,
                                                                  const std::set<std::string>& known,
                                                                  const std::set<std::string>& required);
// The value of an option, when given.
std::optional<std::string> optionValue(const std::map<std::string, std::string>& options,
                                       const std::string& name);
// A port number 0-65535 written in full; none otherwise.
std::optional<int> portNumber(const std::string& text);
// SIGTERM or SIGINT ends the process with status 0, after `before` heard which; every thread
// started later keeps them blocked.
void endProcessAtTermination(std::function<void(int signal)> before = {});

// A stand-in server as its program runs it.
class StandInServer {
public:
    virtual ~StandInServer() = default;
    // Listens on `port` (0: one the system chooses); the port, or an error.
    virtual std::expected<int, std::string> bind(int port) = 0;
    virtual void serve() = 0;
};

// What the command line gives a TLS stand-in's server: the certificate and key files (PEM), the
// script and journal files, and the program's own options by name.
struct ServerOptions {
    std::string certificateFile;
    std::string keyFile;
    std::optional<std::string> scriptFile;
    std::optional<std::string> journalFile;
    std::map<std::string, std::string> more;
};
using MakeServer =
    std::function<std::expected<std::unique_ptr<StandInServer>, std::string>(const ServerOptions& options)>;

// The whole program of a TLS stand-in server:
//   <program> --port <P|0> --cert <pem> --key <pem> [--script <json>] [--journal <file>] <more>
// where every option of `more` ("--name") is required and takes a value. Prints "listening <port>"
// once it accepts connections, then serves until SIGTERM or SIGINT, which end it with status 0. A
// wrong command line ends it with status 2, a server that cannot be made (an unusable certificate or
// key) with 3, a port it cannot have with 4.
int runServerProgram(const std::string& program, int argc, const char* const* argv,
                     const std::vector<std::string>& more, const MakeServer& make);

} // namespace marlet::standins
