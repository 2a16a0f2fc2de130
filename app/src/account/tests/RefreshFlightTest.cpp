/*
 * Drives one refresh flight directly, without the account around it, to check that an ended flight
 * goes quiet. The fixture builds the flight from the signed-in person's stored refresh token and
 * collects the kind of each result it tells. One test plays requests against the scripted service
 * on the manual clock; the other puts its own send in place of the network, to end the flight in
 * the middle of a send.
 */
#include "account/RefreshFlight.hpp"

#include "account/AccountRequests.hpp"
#include "account/TokenEndpointRecords.hpp"
#include "account/TokenResponseChecks.hpp"
#include "account/tests/AuthServiceTest.hpp"
#include "platform/runtime/Platform.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>

namespace marlet {
namespace {

using platform::Json;

// A flight of the signed-in person's refresh, kept by the test as long as it likes.
class RefreshFlightTest : public testing::AuthServiceTest {
protected:
    // Its requests go by `send`, over the shared Http unless a test gives its own.
    std::shared_ptr<RefreshFlight> flight(std::optional<RefreshFlight::Send> send = std::nullopt) {
        // The refresh token is read from the stored session at this call, so a test signs in
        // before it asks for a flight.
        auto request = AccountRequests::token(*MarletSupabaseConfiguration::current(), "refresh_token",
                                              RefreshGrant{storedItem()->refreshToken}.encoded(),
                                              RefreshFlight::requestTimeLimit);
        EXPECT_TRUE(request);
        return std::make_shared<RefreshFlight>(
            send.value_or(RefreshFlight::over(platform::Http::shared())), AccountExchange::networkQueue(),
            std::move(*request),
            [this](const std::string& body) {
                return TokenResponseChecks::decodeTokenResponse(body, "refresh", clock.now());
            },
            [this](const RefreshFlight::Result& result) {
                // The same lock guards the read in results(), which copies the list, so a result
                // may be told on another thread while a test polls.
                std::lock_guard lock(mutex_);
                results_.push_back(result.kind);
            });
    }
    std::vector<RefreshFlight::Result::Kind> results() {
        std::lock_guard lock(mutex_);
        return results_;
    }

private:
    std::mutex mutex_;
    std::vector<RefreshFlight::Result::Kind> results_;
};

TEST_F(RefreshFlightTest, AFlightThatEndedSendsNothingMoreAndTellsNothingHoweverLongItIsKept) {
    using Kind = RefreshFlight::Result::Kind;
    const std::string unknown = "account/session: Supabase refresh outcome unknown (";
    for (const bool won : {false, true}) {
        const std::string name = won ? "won by its third request" : "ended by its owner";
        auth.script({{"lifetime", 3600}});
        ASSERT_EQ(signIn(), Outcome()) << name;
        // The third request, 8 s after the start, gets the service's own session when the flight
        // is to win; otherwise the flight is ended at 4 s, before that request goes.
        const Json third = won ? Json::object() : hang;
        auth.script({{"answers", {{"refresh", {hang, hang, third}}}}});
        // The journal and the log run on through both passes, so counts are compared with those
        // before the flight. The results are not reset either: the pass that expects none has to
        // come first.
        const std::size_t sent = auth.journalOf("refresh").size();
        const long told = static_cast<long>(logLinesStarting(unknown).size());
        const auto kept = flight();
        kept->start();
        ASSERT_TRUE(waitForRequests("refresh", sent + 1)) << name;
        clock.advance(4);
        ASSERT_TRUE(waitForRequests("refresh", sent + 2)) << name;
        if (won) {
            clock.advance(4);
            ASSERT_TRUE(testing::runMainUntil([&] { return !results().empty(); })) << name;
        } else {
            kept->end();
        }
        // The requests still out end unheard.
        EXPECT_TRUE(testing::runMainUntil(
            [] { return platform::Platform::current().activity().awaitedAnswers().empty(); }, 30))
            << name;
        // A minute passes every send time and time limit the flight had, so a timer left running
        // would show as another request, result or log line.
        clock.advance(60);
        EXPECT_EQ(auth.journalOf("refresh").size(), sent + (won ? 3 : 2)) << name;
        EXPECT_EQ(results(), won ? std::vector<Kind>{Kind::session} : std::vector<Kind>{}) << name;
        EXPECT_EQ(static_cast<long>(logLinesStarting(unknown).size()), told) << name;
        kept->end();
        clock.advance(60);
        EXPECT_EQ(results().size(), won ? 1u : 0u) << name;
    }
}

// A request the test holds: it ends only when cancelled.
class HeldTask final : public platform::Http::Task {
public:
    void cancel() override { cancelled = true; }
    std::atomic<bool> cancelled = false;
};

TEST_F(RefreshFlightTest, ARequestOnItsWayWhenTheFlightEndsIsEndedToo) {
    auth.script({{"lifetime", 3600}});
    ASSERT_EQ(signIn(), Outcome());
    std::vector<std::shared_ptr<HeldTask>> tasks;
    std::weak_ptr<RefreshFlight> ending;
    const auto kept =
        flight([&](platform::Http::Request, platform::DispatchQueue&, AccountExchange::Completion) {
            // Weak, because the flight keeps this function: a shared pointer here could keep the
            // flight alive through itself.
            if (auto flight = ending.lock()) {
                flight->end(); // by another thread, say, as the request was on its way
            }
            // The flight gets this task only after its end() has returned, so end() could not have
            // cancelled it.
            return tasks.emplace_back(std::make_shared<HeldTask>());
        });
    // Set before start(), as the send finds the flight through it.
    ending = kept;
    kept->start();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_TRUE(tasks[0]->cancelled) << "the request the ended flight would have let go on";
    EXPECT_TRUE(results().empty());
}

} // namespace
} // namespace marlet
