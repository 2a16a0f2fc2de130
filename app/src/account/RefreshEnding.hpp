#pragma once

#include "account/AccountExchange.hpp"
#include "account/MarletSupabaseAccountError.hpp"
#include "account/StoredSession.hpp"

#include <functional>
#include <optional>
#include <string>

namespace marlet {

// What the ending of one refresh request tells of that request. The service rotates the tokens as a
// request reaches it, so only its own answer settles anything: the session it handed out, or its
// refusal of the refresh token in its own words (`TokenRefusal`). Any other ending of a request that
// may have reached it leaves what it did unknown: the tokens may have rotated without the app
// learning the new ones.
struct RefreshEnding {
    enum class Kind {
        session, // the service's session (whose it is, the account checks)
        refused, // 400, 401 or 403 with the service's refusal: the refresh token is no good
        unknown, // a cut, a time limit, any other status or body, an answer without a session
        unsent,  // the request cannot have reached the service
    };
    // A token answer's session, or none with its line written.
    using Decode = std::function<std::optional<StoredSession>(const std::string& body)>;

    Kind kind = Kind::unknown;
    std::optional<StoredSession> session;
    // How an unknown or unsent request ended, for the log.
    std::string how;
    // What a refresh that ends so tells its waiters.
    MarletSupabaseAccountError error = MarletSupabaseAccountError::transportUnavailable;

    // The ending of `answer`, with its line written: the unavailable line of a failed exchange, the
    // retry line of a status, the check's line of a token answer that fails it.
    static RefreshEnding of(const AccountExchange::Answer& answer, const Decode& decode);
};

} // namespace marlet
