/*
 * Sorts the result of one refresh request into the four kinds that RefreshFlight weighs when it
 * decides to wait, send again or finish. A result without an HTTP answer is sorted by its
 * transport error, and any other by status first and body second. Nothing is kept between calls,
 * so the same answer is sorted the same way whichever request it belongs to.
 */
#include "account/RefreshEnding.hpp"

#include "account/TokenRefusal.hpp"
#include "common/Log.hpp"

namespace marlet {
namespace {

using EndingKind = RefreshEnding::Kind;

RefreshEnding
failedEnding(EndingKind kind, std::string how,
             MarletSupabaseAccountError error = MarletSupabaseAccountError::transportUnavailable) {
    RefreshEnding ending;
    ending.kind = kind;
    ending.how = std::move(how);
    ending.error = error;
    return ending;
}

// The flight sends again after an unknown ending while time allows, but not when every request
// ended unsent. A code therefore belongs under unsent only if the tokens cannot have rotated.
RefreshEnding ofFailedRefreshExchange(const platform::Http::Error& error) {
    using Code = platform::Http::Error::Code;
    Log::write("account/session: Supabase refresh is temporarily unavailable");
    switch (error.code) {
    case Code::timedOut:
        return failedEnding(EndingKind::unknown, "held to the time limit");
    case Code::connectionLost:
        return failedEnding(EndingKind::unknown, "connection cut");
    case Code::badResponse:
        return failedEnding(EndingKind::unknown, "not HTTP");
    // These may come after the request went out, so they cannot count as unsent.
    case Code::cancelled:
    case Code::tooManyRedirects:
    case Code::responseTooLarge:
    case Code::transport:
        return failedEnding(EndingKind::unknown, "transport failed");
    case Code::badURL:
        return failedEnding(EndingKind::unsent, "no usable address");
    case Code::cannotFindHost:
        return failedEnding(EndingKind::unsent, "host not found");
    case Code::connectionRefused:
        return failedEnding(EndingKind::unsent, "connection refused");
    case Code::badRequest:
        return failedEnding(EndingKind::unsent, "request not sendable");
    case Code::authenticationRequired: // the proxy opened no tunnel
        return failedEnding(EndingKind::unsent, "proxy wants credentials");
    }
    // Reached only by a value that matches no case above; unknown claims the least about it.
    return failedEnding(EndingKind::unknown, "transport failed");
}

} // namespace

RefreshEnding RefreshEnding::of(const AccountExchange::Answer& answer, const Decode& decode) {
    if (!answer) {
        return ofFailedRefreshExchange(answer.error());
    }
    const int status = answer->status;
    if (status == 200) {
        auto session = decode(answer->body);
        if (!session) {
            // The tokens may have rotated before this 200, so it is no refusal. The decoder has
            // written its own line, hence none here.
            return failedEnding(EndingKind::unknown, "no session in the answer",
                                MarletSupabaseAccountError::invalidResponse);
        }
        RefreshEnding ending;
        ending.kind = EndingKind::session;
        ending.session = std::move(session);
        return ending;
    }
    // Only the service itself refuses: the same status with any other body may be a page in front of
    // it (a proxy's, a gateway's, a network's sign-in), which says nothing of the refresh token.
    const bool refusalStatus = status == 400 || status == 401 || status == 403;
    // A 400 with "invalid_grant" as its "error" is refused; a 401 with an HTML page falls through
    // and ends as "HTTP 401, not the service's refusal"; a 500 is unknown whatever its body says.
    if (refusalStatus && TokenRefusal::refusesRefreshToken(answer->body)) {
        return failedEnding(EndingKind::refused, "", MarletSupabaseAccountError::authorizationFailed);
    }
    Log::write("account/session: Supabase refresh failed with HTTP " + std::to_string(status) +
               "; will retry");
    return failedEnding(EndingKind::unknown, "HTTP " + std::to_string(status) +
                                                 (refusalStatus ? ", not the service's refusal" : ""));
}

} // namespace marlet
