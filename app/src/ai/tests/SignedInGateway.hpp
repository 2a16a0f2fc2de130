#pragma once

#include "account/MarletSupabaseConfiguration.hpp"
#include "account/MarletSupabaseKeychainStore.hpp"
#include "account/StoredSession.hpp"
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

    // The session, an hour ahead, is in the item before the configuration is named: the account
    // reads its item once, at first use.
    void signIn(platform::ManualClock& clock) {
        ASSERT_TRUE(gateway.reachThrough(platform::Http::shared())) << gateway.program().standardError();
        ASSERT_TRUE(MarletSupabaseKeychainStore().save(
            *StoredSession{"access-token-1", "refresh-token-1", (clock.now() + 3600).sinceReference,
                           "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13", "person@example.com"}
                 .encoded()));
        platform::Environment::current().set("SUPABASE_URL", "https://gateway.test");
        platform::Environment::current().set("SUPABASE_PUBLISHABLE_KEY", publishableKey);
        (void)platform::Defaults::standard().set(consentKey(CloudRecipient::marletCloud), true);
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
    GatewayStandIn gateway;
};

} // namespace marlet::testing
