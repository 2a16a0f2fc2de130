#pragma once

#include "account/MarletSupabaseAccount.hpp"
#include "ai/CloudConsent.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "tests/support/GatewayStandIn.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet::testing {

// The stand-in gateway reached over https as "gateway.test", with a session and the person's consent
// for the vendor's cloud, so a request goes out as it would for a signed-in person.
struct SignedInGateway {
    static inline const std::string publishableKey =
        std::string(MarletSupabaseConfiguration::publishableKeyPrefix) + "0123456789";

    explicit SignedInGateway(const std::filesystem::path& folder)
        : gateway(AI_GATEWAY_STANDIN_PATH, folder) {}

    void signIn(platform::ManualClock& clock) {
        ASSERT_GT(gateway.port(), 0) << gateway.program().standardError();
        auto& http = platform::Http::shared();
        http.addConnectTo({"gateway.test", 443, "127.0.0.1", gateway.port()});
        ASSERT_TRUE(http.addTrustedCertificate(gateway.certificate().certificatePem));
        platform::Environment::current().set("SUPABASE_URL", "https://gateway.test");
        platform::Environment::current().set("SUPABASE_PUBLISHABLE_KEY", publishableKey);
        (void)platform::Defaults::standard().set(consentKey(CloudRecipient::marletCloud), true);
        account()->setSessionForTesting(
            MarletSupabaseAccount::Session{"access-token-1", clock.now().sinceReference + 3600});
    }
    // The stand-in's next answer: a stream of these text pieces, then the completed event with `result`,
    // held back until the file `completesAfter` exists when one is named.
    void answerWithStream(const std::vector<std::string>& pieces, const nlohmann::json& result,
                          const std::optional<std::filesystem::path>& completesAfter = std::nullopt) const {
        std::string body;
        for (const auto& piece : pieces) {
            body += "event: operation.text_delta\ndata: " + nlohmann::json{{"delta", piece}}.dump() + "\n\n";
        }
        const std::size_t streamed = body.size();
        body += "event: operation.completed\ndata: " +
                nlohmann::json{{"status", "succeeded"}, {"result", result}}.dump() + "\n\n";
        nlohmann::json answer = {{"body", body}};
        if (completesAfter) {
            answer["splitAt"] = {streamed};
            answer["lastPieceAfter"] = completesAfter->string();
        }
        gateway.script({{"answers", {answer}}});
    }
    static std::shared_ptr<MarletSupabaseAccount> account() {
        return MarletSupabaseAccount::shared(MarletSupabaseConfiguration::current());
    }

    GatewayStandIn gateway;
};

} // namespace marlet::testing
