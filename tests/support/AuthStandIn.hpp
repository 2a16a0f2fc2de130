#pragma once

#include "tests/support/ScriptedStandIn.hpp"

#include <optional>
#include <set>
#include <string>

namespace marlet::testing {

// The stand-in authentication service program (`auth-standin`), which wants `publishableKey` as
// the apikey of its requests.
class AuthStandIn : public ScriptedStandIn {
public:
    AuthStandIn(const std::string& executable, const std::filesystem::path& folder,
                const std::string& publishableKey, const std::string& hostName = "auth.test")
        : ScriptedStandIn(executable, folder, hostName, {"--publishable-key", publishableKey}) {}

    // The requests of one route so far.
    std::vector<nlohmann::json> journalOf(const std::string& route) const;
    // Every secret the journal shows: the tokens and codes it handed out, the verifiers and refresh
    // tokens it was sent, the bearers it saw and the e-mail addresses of its answers.
    std::set<std::string> secrets() const;
};

} // namespace marlet::testing
