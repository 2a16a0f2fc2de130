/*
 * Measures how long a signed-in account takes to hand out its access token, next to the bare cost
 * of passing a token of the same length to a completion. The fixture stores a session, sets the
 * configuration and only then asks for the account, all before the timed loop. Both benchmarks go
 * through `timeEach`, which samples each call by itself so that the tail shows as well as the
 * middle.
 */
#include "account/MarletSupabaseAccount.hpp"
#include "account/MarletSupabaseKeychainStore.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <vector>

using namespace marlet;

namespace {

struct Fixture {
    // Members are built in this order and destroyed in reverse, so the temporary home is there
    // before the platform and the account and outlasts both.
    marlet::testing::TempHome home;
    // Nothing here moves this clock after the session's expiry is set from it, so the hour does
    // not run down however long the benchmark takes.
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};
    std::shared_ptr<MarletSupabaseAccount> account;

    // Signed in with a session of an hour, already read from its item: every token comes from memory.
    Fixture() {
        (void)MarletSupabaseKeychainStore().save(
            *StoredSession{std::string(900, 'a'), "refresh-token", (clock->now() + 3600).sinceReference,
                           "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13", "person@example.com"}
                 .encoded());
        // Both variables must be set before `MarletSupabaseConfiguration::current()` is called
        // below.
        platform::Environment::current().set("SUPABASE_URL", "https://auth.test");
        platform::Environment::current().set("SUPABASE_PUBLISHABLE_KEY",
                                             std::string(MarletSupabaseConfiguration::publishableKeyPrefix) +
                                                 "0123456789");
        account = MarletSupabaseAccount::shared(MarletSupabaseConfiguration::current());
        (void)account->isSignedIn();
    }
};

// Takes the samples by value because it sorts them, and needs at least one. The index is cut down
// to a whole number: for 100 samples and a share of 0.95, 0.95 * 99 = 94.05 picks index 94.
double percentile(std::vector<double> samples, double share) {
    std::ranges::sort(samples);
    return samples[static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1))];
}

// Times each call and notes the median, 95th and 99th percentile in nanoseconds.
void timeEach(benchmark::State& state, const std::function<void()>& call) {
    std::vector<double> nanoseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        call();
        // The elapsed time is worked out before the vector grows, so a reallocation does not enter
        // the sample, though it does count in the benchmark's own time.
        nanoseconds.push_back(
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_ns"] = percentile(nanoseconds, 0.5);
    state.counters["p95_ns"] = percentile(nanoseconds, 0.95);
    state.counters["p99_ns"] = percentile(nanoseconds, 0.99);
}

// The least any answer costs: the token copied into a completion called at once.
void BM_BaselineCompletionWithToken(benchmark::State& state) {
    const std::string token(900, 'a');
    const std::function<void(MarletSupabaseAccount::TokenResult)> completion =
        [](MarletSupabaseAccount::TokenResult t) { benchmark::DoNotOptimize(t); };
    // The `TokenResult` is made anew from `token` on each call, so the copy of 900 bytes is part
    // of what is timed.
    timeEach(state, [&] { completion(token); });
}
BENCHMARK(BM_BaselineCompletionWithToken);

void BM_WithAccessTokenFromMemory(benchmark::State& state) {
    Fixture fixture;
    timeEach(state, [&] {
        fixture.account->withAccessToken(
            [](MarletSupabaseAccount::TokenResult t) { benchmark::DoNotOptimize(t); });
    });
}
BENCHMARK(BM_WithAccessTokenFromMemory);

} // namespace
