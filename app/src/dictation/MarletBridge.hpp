#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace marlet {

// The local voice bridge: a dictation that begins with the app's name is a command for a separate
// program listening on the loopback port 8913. The bridge cuts the name off and posts the command
// with the token of the token file; a peer that does not accept it leaves the dictation to the
// ordinary paste. It talks only to a listener of this user, so neither the token nor the command
// reaches another user's program. Main thread.
class MarletBridge {
public:
    static constexpr std::string_view host = "127.0.0.1";
    static constexpr int port = 8913;
    static constexpr std::string_view endpoint = "http://127.0.0.1:8913/v1/transcripts";
    static constexpr std::string_view tokenHeader = "X-Marlet-Voice-Token";
    // The app's name as it is dictated, lower case, in the order they are tried.
    static constexpr std::string_view prefixes[] = {"маля", "марлет", "марлэт", "marlet"};
    // Characters (grapheme clusters).
    static constexpr std::size_t longestCommand = 8000;
    // The whole exchange, and the longest silence within it.
    static constexpr double requestTimeout = 2.0;
    static constexpr double idleTimeout = 1.5;

    // The owners of the listeners that would take a connection to an address and port.
    using ListenerOwners = std::function<std::vector<uid_t>(const std::string& address, int port)>;

    static MarletBridge& shared();
    // Asks the kernel's table of listeners.
    MarletBridge();
    explicit MarletBridge(ListenerOwners listenerOwners);

    // The command after the address word, or none.
    static std::optional<std::string> addressedCommand(std::string_view transcript);
    static bool isAddressedCommand(std::string_view transcript);
    // Posts the command of the transcript; `completion` gets whether the peer accepted it. Without
    // a command, with a command too long or without a token the answer comes before this returns;
    // the answer of an exchange comes later on the main thread.
    void post(std::string_view transcript, std::function<void(bool delivered)> completion);
    // The token of the token file, or none (the cause is logged).
    static std::optional<std::string> readToken();

private:
    // Whether every listener that would take the connection is this user's, and there is one.
    bool peerIsOurs() const;

    ListenerOwners listenerOwners_;
};

} // namespace marlet
