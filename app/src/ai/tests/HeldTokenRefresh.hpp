#pragma once

#include "account/MarletSupabaseAccount.hpp"
#include "ai/AIRoute.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Http.hpp"
#include "tests/support/AuthStandIn.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace marlet::testing {

// A token that waits for a refresh: the stand-in authentication service is the account's, the
// account signs in there with a session due for a refresh at once, and the service holds that
// refresh's answer (its own, or `answer`) until `release`. The AI backend is the gateway's address.
struct HeldTokenRefresh {
    static inline const std::string publishableKey =
        std::string(MarletSupabaseConfiguration::publishableKeyPrefix) + "0123456789";

    explicit HeldTokenRefresh(const std::filesystem::path& folder)
        : auth(AUTH_STANDIN_PATH, folder / "auth", publishableKey), gate(folder / "auth" / "refresh.go") {}

    void signIn(nlohmann::json answer = nlohmann::json::object()) {
        ASSERT_TRUE(auth.reachThrough(platform::Http::shared())) << auth.program().standardError();
        platform::Environment::current().set("SUPABASE_URL", "https://auth.test");
        platform::Environment::current().set("SUPABASE_PUBLISHABLE_KEY", publishableKey);
        (void)platform::Defaults::standard().set(AIRouteStore::backendURLKey,
                                                 "https://gateway.test/functions/v1/ai");
        auth.script({{"lifetime", 60}});
        std::atomic<bool> signedIn = false;
        account()->signIn(nullptr, [&](MarletSupabaseAccount::Outcome outcome) {
            EXPECT_TRUE(outcome);
            signedIn = true;
        });
        ASSERT_TRUE(runMainUntil([&] { return signedIn.load(); })) << auth.program().standardError();
        answer["lastPieceAfter"] = gate.string();
        auth.script({{"lifetime", 60}, {"answers", {{"refresh", {answer}}}}});
    }
    // The refresh has reached the service, which holds its answer.
    bool waitForRefresh() const {
        return runMainUntil([&] { return !auth.journalOf("refresh").empty(); });
    }
    void release() const { std::ofstream(gate).put('\n'); }
    static std::shared_ptr<MarletSupabaseAccount> account() {
        return MarletSupabaseAccount::shared(MarletSupabaseConfiguration::current());
    }

    AuthStandIn auth;
    std::filesystem::path gate;
};

} // namespace marlet::testing
