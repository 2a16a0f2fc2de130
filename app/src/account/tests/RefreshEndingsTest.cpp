#include "account/tests/RefreshSequence.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace marlet {
namespace {
namespace endingsTable {

using platform::Json;
using namespace testing::refreshAnswers;
using Way = testing::RefreshNetwork::Way;

// How one request of a refresh ends, as the app hears it.
enum class RequestEnding {
    session,
    refusal,
    foreignPage,
    serverError,
    tooMany,
    unreadable,
    cut,
    held,
    unsent
};
constexpr RequestEnding everyEnding[] = {
    RequestEnding::session,     RequestEnding::refusal, RequestEnding::foreignPage,
    RequestEnding::serverError, RequestEnding::tooMany, RequestEnding::unreadable,
    RequestEnding::cut,         RequestEnding::held,    RequestEnding::unsent};

std::string nameOf(RequestEnding ending) {
    switch (ending) {
    case RequestEnding::session:
        return "session";
    case RequestEnding::refusal:
        return "refusal";
    case RequestEnding::foreignPage:
        return "foreignPage";
    case RequestEnding::serverError:
        return "serverError";
    case RequestEnding::tooMany:
        return "tooMany";
    case RequestEnding::unreadable:
        return "unreadable200";
    case RequestEnding::cut:
        return "cut";
    case RequestEnding::held:
        return "held";
    case RequestEnding::unsent:
        return "unsent";
    }
    return "";
}

// Whether the service's own answer happens (and rotates the tokens) for a request that ends so.
bool rotates(RequestEnding ending) {
    return ending != RequestEnding::refusal && ending != RequestEnding::tooMany &&
           ending != RequestEnding::unsent;
}

// The service's refusal in its shapes and statuses, and pages in front of it with the same
// statuses; the requests of a table take them in turn.
const Json refusals[] = {
    invalidGrant,
    {{"status", 401}, {"body", R"({"error":"invalid_grant","error_description":"Invalid Refresh Token"})"}},
    {{"status", 400},
     {"body",
      R"({"code":400,"error_code":"refresh_token_already_used","msg":"Invalid Refresh Token: Already Used"})"}},
    {{"status", 403}, {"body", R"({"code":403,"error_code":"session_expired","msg":"Session Expired"})"}},
};
const Json foreignPages[] = {
    foreignPage(401),
    {{"status", 403}, {"contentType", "text/html"}, {"body", "<html><body>Request blocked</body></html>"}},
    {{"status", 400}, {"body", R"({"message":"Bad Request"})"}},
    {{"status", 401}},
    {{"status", 401}, {"body", R"({"message":"Invalid API key"})"}},
    {{"status", 400}, {"contentType", "text/html"}, {"body", "<html>invalid_grant</html>"}},
};
const int serverErrors[] = {500, 502, 503, 504};

// One request of a refresh: when it goes, how it ends and in which second the app hears that (a
// held one: when its time limit ends it), and how long after it went it reaches the service. The
// service's answers of a second come before the app's timers of that second, as the sequences step
// the two clocks; the app's own endings (a time limit, a refused connection) come with its timers.
struct Request {
    double sentAt = 0;
    RequestEnding ending = RequestEnding::session;
    double endsAt = 0;
    double late = 0;

    bool endsOnTheAppsClock() const {
        return ending == RequestEnding::held || ending == RequestEnding::unsent;
    }
    // When the app hears the ending, on its clock: the service's answers just before their second.
    double heardAt() const { return endsOnTheAppsClock() ? endsAt : endsAt - 0.5; }
    // What the app's clock reads then.
    double clockWhenHeard() const { return endsOnTheAppsClock() ? endsAt : endsAt - 1; }
};

// A refresh whose requests end as planned; those the flight sends past them reach the service,
// which answers them on its own.
struct Sequence {
    std::string name;
    std::vector<Request> requests; // in the order they go
};

void PrintTo(const Sequence& sequence, std::ostream* out) {
    *out << sequence.name;
}

// Seconds after the first request: the hedge beside it goes at 4, the last request at 8.
constexpr double hedgeAt = 4;
constexpr double lastSendAt = 8;
constexpr double timeLimit = RefreshFlight::requestTimeLimit;

// The person's outcome as the service's rules make it: a session the service hands out wins; while
// the service takes the token (a request may go up to 8 s after the first), one more goes at the
// last moment while a request is out, unless the service refused one before; a refusal of the
// service signs out once nothing else may bring a session; a request that may have reached the
// service goes again a second after its loss while that is in time; a refresh of which nothing
// reached the service, or nothing was known in time, is told as unavailable and tried again a
// minute later, which the service refuses once it has replaced the token longer ago than it takes
// a replaced one.
struct Expected {
    enum class Heard { token, signedOut, unavailable } heard = Heard::token;
    MarletSupabaseAccountError error = MarletSupabaseAccountError::transportUnavailable;
    bool signedIn = true; // in the end, with a new session
};

MarletSupabaseAccountError errorOf(RequestEnding ending) {
    return ending == RequestEnding::unreadable ? MarletSupabaseAccountError::invalidResponse
                                               : MarletSupabaseAccountError::transportUnavailable;
}

Expected expectedOf(const Sequence& s) {
    const auto any = [&](auto&& test) { return std::ranges::any_of(s.requests, test); };
    Expected expected;
    if (any([](const Request& q) { return q.ending == RequestEnding::session; })) {
        return expected;
    }
    // One more request goes at the last send while one is out and the service refused none before;
    // unless a sequence plans its ending, the service answers it with its session.
    const bool lastSendGoes =
        !any([](const Request& q) { return q.sentAt == lastSendAt; }) &&
        any([](const Request& q) { return q.heardAt() > lastSendAt; }) &&
        !any([](const Request& q) { return q.ending == RequestEnding::refusal && q.heardAt() < lastSendAt; });
    if (lastSendGoes) {
        return expected; // it gets the service's session
    }
    if (any([](const Request& q) { return q.ending == RequestEnding::refusal; })) {
        expected.heard = Expected::Heard::signedOut;
        expected.signedIn = false;
        return expected;
    }
    const Request& last = *std::ranges::max_element(s.requests, {}, &Request::heardAt);
    const bool allUnsent = !any([](const Request& q) { return q.ending != RequestEnding::unsent; });
    if (!allUnsent && last.clockWhenHeard() + 1 <= lastSendAt) {
        return expected; // sent again a second later, it gets the service's session
    }
    expected.heard = Expected::Heard::unavailable;
    expected.error = errorOf(last.ending);
    expected.signedIn = !any([](const Request& q) { return rotates(q.ending); });
    return expected;
}

std::string nameOf(const Request& request, const char* role) {
    return std::string(role) + "_" + nameOf(request.ending) + "_at_" +
           std::to_string(static_cast<int>(request.endsAt));
}

// The first request and the hedge beside it, ending in either order (one held can only end at its
// limit), the first reaching the service before the hedge or after it.
std::vector<Sequence> pairsWithFirst(RequestEnding first) {
    std::vector<Sequence> sequences;
    for (const RequestEnding hedge : everyEnding) {
        for (const bool hedgeEndsFirst : {true, false}) {
            Request a{0, first, hedgeEndsFirst ? 6.0 : 5.0};
            Request b{hedgeAt, hedge, hedgeEndsFirst ? 5.0 : 6.0};
            if (first == RequestEnding::held) {
                a.endsAt = timeLimit;
                b.endsAt = hedgeEndsFirst ? 5.0 : timeLimit + 1;
            }
            if (hedge == RequestEnding::held) {
                b.endsAt = hedgeAt + timeLimit;
            }
            if (hedgeEndsFirst != (b.heardAt() < a.heardAt())) {
                continue; // a held hedge ends after any first
            }
            for (const bool firstLate : {false, true}) {
                if (firstLate && first == RequestEnding::unsent) {
                    continue; // it reaches the service at no time
                }
                Request late = a;
                late.late = firstLate ? hedgeAt + 1 : 0;
                sequences.push_back({nameOf(late, "first") + "_" + nameOf(b, "hedge") +
                                         (firstLate ? "_first_reaching_the_service_after_the_hedge" : ""),
                                     {late, b}});
            }
        }
    }
    return sequences;
}

// A first request lost at once, its resend a second later and the hedge beside the resend 4 s after
// it, the two ending in either order; the lost first is each of the losses in turn.
std::vector<Sequence> triplesWithResend(RequestEnding resend) {
    constexpr RequestEnding losses[] = {RequestEnding::cut, RequestEnding::serverError,
                                        RequestEnding::unreadable, RequestEnding::foreignPage,
                                        RequestEnding::tooMany};
    constexpr double resentAt = 1;
    constexpr double besideAt = resentAt + hedgeAt;
    std::vector<Sequence> sequences;
    std::size_t turn = static_cast<std::size_t>(resend);
    for (const RequestEnding hedge : everyEnding) {
        for (const bool hedgeEndsFirst : {true, false}) {
            const Request first{0, losses[turn++ % std::size(losses)], 1};
            Request b{resentAt, resend, hedgeEndsFirst ? 9.0 : 8.0};
            Request c{besideAt, hedge, hedgeEndsFirst ? 8.0 : 9.0};
            if (resend == RequestEnding::held) {
                b.endsAt = resentAt + timeLimit;
                c.endsAt = hedgeEndsFirst ? 8.0 : b.endsAt + 1;
            }
            if (hedge == RequestEnding::held) {
                c.endsAt = besideAt + timeLimit;
            }
            if (hedgeEndsFirst != (c.heardAt() < b.heardAt())) {
                continue;
            }
            sequences.push_back(
                {nameOf(first, "first") + "_" + nameOf(b, "resend") + "_" + nameOf(c, "hedge"),
                 {first, b, c}});
        }
    }
    return sequences;
}

// A first request held to its time limit, the hedge beside it lost or held, and the request at the
// last send answered by the service before the first's time limit or after it.
std::vector<Sequence> lastSendsBesideAHeldFirst() {
    constexpr RequestEnding hedges[] = {RequestEnding::foreignPage, RequestEnding::serverError,
                                        RequestEnding::tooMany,     RequestEnding::unreadable,
                                        RequestEnding::cut,         RequestEnding::unsent,
                                        RequestEnding::held};
    std::vector<Sequence> sequences;
    for (const RequestEnding hedge : hedges) {
        for (const RequestEnding last : {RequestEnding::session, RequestEnding::refusal}) {
            for (const double lastEndsAt : {lastSendAt + 1, timeLimit + 1}) {
                const Request a{0, RequestEnding::held, timeLimit};
                const Request b{hedgeAt, hedge, hedge == RequestEnding::held ? hedgeAt + timeLimit : 5.0};
                const Request c{lastSendAt, last, lastEndsAt};
                sequences.push_back(
                    {nameOf(a, "first") + "_" + nameOf(b, "hedge") + "_" + nameOf(c, "last"), {a, b, c}});
            }
        }
    }
    return sequences;
}

// The answer the service gives to a request when it reaches it, the `turn`th of its table.
Json answerOf(const Request& request, std::size_t turn) {
    Json answer;
    switch (request.ending) {
    case RequestEnding::session:
        answer = Json::object();
        break;
    case RequestEnding::refusal:
        answer = refusals[turn % std::size(refusals)];
        break;
    case RequestEnding::foreignPage:
        answer = afterRotation(foreignPages[turn % std::size(foreignPages)]);
        break;
    case RequestEnding::serverError:
        answer = afterRotation(statusAnswer(serverErrors[turn % std::size(serverErrors)]));
        break;
    case RequestEnding::tooMany:
        answer = statusAnswer(429);
        break;
    case RequestEnding::unreadable:
        answer = afterRotation({{"status", 200}, {"body", R"({"access_token":"eyJ)"}});
        break;
    case RequestEnding::cut:
        answer = {{"end", "cut"}};
        break;
    case RequestEnding::held:
        return heldAnswer;
    case RequestEnding::unsent:
        ADD_FAILURE() << "a request that is not sent reaches no service";
        return Json::object();
    }
    answer["delay"] = request.endsAt - request.sentAt - request.late;
    return answer;
}

class RefreshEndingsTest : public testing::RefreshSequence, public ::testing::WithParamInterface<Sequence> {
protected:
    // The requests' ways through the network, and the service's answers and the app's limits in
    // the order the requests reach the service.
    void ask(const Sequence& s) {
        std::vector<Way> ways;
        std::vector<const Request*> reaching;
        for (const auto& request : s.requests) {
            if (request.ending == RequestEnding::unsent) {
                ways.push_back({Way::Kind::unsent, request.endsAt - request.sentAt});
                continue;
            }
            ways.push_back(request.late > 0 ? Way{Way::Kind::late, request.late} : Way{});
            reaching.push_back(&request);
        }
        std::ranges::sort(reaching, {}, [](const Request* r) { return r->sentAt + r->late; });
        Json answers = Json::array();
        std::vector<double> limits;
        for (const Request* request : reaching) {
            answers.push_back(answerOf(*request, answers.size() + s.name.size()));
            limits.push_back(timeLimit - request->late);
        }
        network.plan(std::move(ways));
        askWithRefreshes(answers, std::move(limits));
    }
};

TEST_P(RefreshEndingsTest, ThePersonStaysSignedInWithTheNewSessionUnlessTheServiceItselfRefused) {
    const Sequence& s = GetParam();
    const Expected expected = expectedOf(s);
    ask(s);
    ASSERT_TRUE(advanceInStepUntil([&] { return tokens_->count() > 0; })) << "the person heard nothing";
    const auto heard = tokens_->all();
    ASSERT_EQ(heard.size(), 1u);
    switch (expected.heard) {
    case Expected::Heard::token:
        EXPECT_TRUE(heard[0]) << "a token";
        break;
    case Expected::Heard::signedOut:
        EXPECT_EQ(heard[0], TokenResult(std::unexpected(Error::authorizationFailed)));
        break;
    case Expected::Heard::unavailable:
        EXPECT_EQ(heard[0], TokenResult(std::unexpected(expected.error)));
        break;
    }
    EXPECT_TRUE(testing::runMainUntil([] { return awaitedAnswers().empty(); }, 30))
        << "the outcome ended the other requests";
    advanceInStepTo(2 * timeLimit); // past every request's time limit
    if (expected.heard == Expected::Heard::unavailable) {
        // The ordinary retry, a minute after.
        const long rotated = logCount(rotatedLine);
        const long rejected = logCount(rejectedLine);
        EXPECT_TRUE(advanceInStepUntil(
            [&] { return logCount(rotatedLine) > rotated || logCount(rejectedLine) > rejected; }));
    }
    EXPECT_EQ(tokens_->count(), 1u) << "told once";
    if (expected.signedIn) {
        if (expected.heard == Expected::Heard::token) {
            expectSignedInWithTheNewSession(s.name);
        } else {
            expectHoldingTheNewSession(s.name);
        }
    } else {
        expectSignedOut(s.name);
    }
    expectNoReplacedTokenPastTheWindow(s.name);
}

std::string sequenceName(const ::testing::TestParamInfo<Sequence>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(FirstSession, RefreshEndingsTest,
                         ::testing::ValuesIn(pairsWithFirst(RequestEnding::session)), sequenceName);
INSTANTIATE_TEST_SUITE_P(FirstRefused, RefreshEndingsTest,
                         ::testing::ValuesIn(pairsWithFirst(RequestEnding::refusal)), sequenceName);
INSTANTIATE_TEST_SUITE_P(FirstForeignPage, RefreshEndingsTest,
                         ::testing::ValuesIn(pairsWithFirst(RequestEnding::foreignPage)), sequenceName);
INSTANTIATE_TEST_SUITE_P(FirstServerError, RefreshEndingsTest,
                         ::testing::ValuesIn(pairsWithFirst(RequestEnding::serverError)), sequenceName);
INSTANTIATE_TEST_SUITE_P(FirstTooMany, RefreshEndingsTest,
                         ::testing::ValuesIn(pairsWithFirst(RequestEnding::tooMany)), sequenceName);
INSTANTIATE_TEST_SUITE_P(FirstUnreadable, RefreshEndingsTest,
                         ::testing::ValuesIn(pairsWithFirst(RequestEnding::unreadable)), sequenceName);
INSTANTIATE_TEST_SUITE_P(FirstCut, RefreshEndingsTest,
                         ::testing::ValuesIn(pairsWithFirst(RequestEnding::cut)), sequenceName);
INSTANTIATE_TEST_SUITE_P(FirstHeld, RefreshEndingsTest,
                         ::testing::ValuesIn(pairsWithFirst(RequestEnding::held)), sequenceName);
INSTANTIATE_TEST_SUITE_P(FirstUnsent, RefreshEndingsTest,
                         ::testing::ValuesIn(pairsWithFirst(RequestEnding::unsent)), sequenceName);
INSTANTIATE_TEST_SUITE_P(ResendSession, RefreshEndingsTest,
                         ::testing::ValuesIn(triplesWithResend(RequestEnding::session)), sequenceName);
INSTANTIATE_TEST_SUITE_P(ResendRefused, RefreshEndingsTest,
                         ::testing::ValuesIn(triplesWithResend(RequestEnding::refusal)), sequenceName);
INSTANTIATE_TEST_SUITE_P(ResendForeignPage, RefreshEndingsTest,
                         ::testing::ValuesIn(triplesWithResend(RequestEnding::foreignPage)), sequenceName);
INSTANTIATE_TEST_SUITE_P(ResendServerError, RefreshEndingsTest,
                         ::testing::ValuesIn(triplesWithResend(RequestEnding::serverError)), sequenceName);
INSTANTIATE_TEST_SUITE_P(ResendTooMany, RefreshEndingsTest,
                         ::testing::ValuesIn(triplesWithResend(RequestEnding::tooMany)), sequenceName);
INSTANTIATE_TEST_SUITE_P(ResendUnreadable, RefreshEndingsTest,
                         ::testing::ValuesIn(triplesWithResend(RequestEnding::unreadable)), sequenceName);
INSTANTIATE_TEST_SUITE_P(ResendCut, RefreshEndingsTest,
                         ::testing::ValuesIn(triplesWithResend(RequestEnding::cut)), sequenceName);
INSTANTIATE_TEST_SUITE_P(ResendHeld, RefreshEndingsTest,
                         ::testing::ValuesIn(triplesWithResend(RequestEnding::held)), sequenceName);
INSTANTIATE_TEST_SUITE_P(ResendUnsent, RefreshEndingsTest,
                         ::testing::ValuesIn(triplesWithResend(RequestEnding::unsent)), sequenceName);
INSTANTIATE_TEST_SUITE_P(LastSend, RefreshEndingsTest, ::testing::ValuesIn(lastSendsBesideAHeldFirst()),
                         sequenceName);

} // namespace endingsTable
} // namespace
} // namespace marlet
