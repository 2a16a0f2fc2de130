/*
 * Decides which address recordings are sent to for recognition: the one in MARLET_SERVER if it is
 * accepted, otherwise the local server on its launcher's port. The variable is parsed and checked
 * once, and the result is kept in a shared Override that the accessors read. Outside developer
 * builds an override must name a loopback host, which urlAuthority extracts and isLoopbackHost
 * tests.
 */
#include "recognition/WhisperEndpoint.hpp"

#include "common/DeveloperRoot.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Platform.hpp"
#include "recognition/ServerManager.hpp"

#include <arpa/inet.h>
#include <charconv>
#include <netinet/in.h>

namespace marlet {
namespace {

constexpr int defaultOverridePort = 8910;

// Read once per process (per platform, so each test starts afresh).
struct Override {
    // Set together or not at all: a refused or absent variable leaves both empty, and callers fall
    // back to the local server.
    std::optional<std::string> value;
    std::optional<int> port;

    Override() {
        auto raw = platform::Environment::current().value("MARLET_SERVER");
        if (!raw) {
            return;
        }
        if (!acceptsServerOverride(*raw, DeveloperRoot::isEnabled())) {
            Log::write("whisper-server: MARLET_SERVER does not name this machine's loopback address - "
                       "ignored, recordings go only to the local server");
            return;
        }
        value = raw;
        port = serverOverridePort(*raw);
    }
};

const Override& override() {
    return platform::Platform::current().shared<Override>();
}

struct UrlAuthority {
    std::string host;
    std::optional<int> port;
};

// The host and port of an address with a scheme; none when it is not one.
std::optional<UrlAuthority> urlAuthority(std::string_view url) {
    auto scheme = url.find("://");
    if (scheme == std::string_view::npos || scheme == 0) {
        return std::nullopt;
    }
    std::string_view authority = url.substr(scheme + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Anything up to the "@" is user information, not the host. It must go before the loopback
    // test, or a user name that looks like a local address would pass for the host.
    authority = authority.substr(authority.find('@') == std::string_view::npos ? 0 : authority.find('@') + 1);
    UrlAuthority result;
    std::string_view portText;
    // An IPv6 host contains colons itself, so the port is looked for only after the bracket:
    // "[::1]:8080" gives "::1" and 8080, while "[::1]x" is refused.
    if (authority.starts_with('[')) {
        auto close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        result.host = std::string(authority.substr(1, close - 1));
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) {
            return std::nullopt;
        }
        portText = rest.empty() ? rest : rest.substr(1);
    } else {
        auto colon = authority.find(':');
        result.host = std::string(authority.substr(0, colon));
        portText = colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
    }
    if (result.host.empty()) {
        return std::nullopt;
    }
    // An empty port, as in "localhost:", counts as none given.
    if (!portText.empty()) {
        int port = 0;
        auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // The whole text must be a number in range, so "80a" and 70000 both make the address
        // invalid instead of yielding a partial port.
        if (error != std::errc() || end != portText.data() + portText.size() || port < 0 || port > 65535) {
            return std::nullopt;
        }
        result.port = port;
    }
    return result;
}

// Only addresses of this machine by their numbers (or its one name): a host name that merely begins
// with "127." can lead anywhere.
bool isLoopbackHost(const std::string& host) {
    in_addr v4{};
    in6_addr v6{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        // The address is in network byte order; after ntohl the top byte is the first number, so
        // the whole 127 block passes.
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    return host == "localhost" ||
           (::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6));
}

} // namespace

bool acceptsServerOverride(std::string_view value, bool developerBuild) {
    // A developer build accepts any value, even one that does not parse.
    auto authority = urlAuthority(value);
    return developerBuild || (authority && isLoopbackHost(authority->host));
}

int serverOverridePort(std::string_view value) {
    auto authority = urlAuthority(value);
    // An address that names no port, or one that does not parse, gives the default.
    return authority && authority->port ? *authority->port : defaultOverridePort;
}

std::optional<std::string> whisperServerOverride() {
    return override().value;
}

std::optional<int> whisperServerOverridePort() {
    return override().port;
}

std::string localWhisperInferenceURL() {
    if (auto value = whisperServerOverride()) {
        // The override is used as it stands, so it must already contain the request path.
        return *value;
    }
    return "http://127.0.0.1:" + std::to_string(ServerManager::shared().launcher().port()) + "/inference";
}

std::string localWhisperBaseURL() {
    // Ignores the override and names the launcher's own server, unlike the inference address.
    return "http://127.0.0.1:" + std::to_string(ServerManager::shared().launcher().port()) + "/";
}

std::string whisperServerLogPath() {
    return Log::pathInLogDirectory("whisper-server.log");
}

} // namespace marlet
