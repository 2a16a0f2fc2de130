#pragma once

#include "common/InterfaceText.hpp"
#include "platform/foundation/Http.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {
class DispatchQueue;
} // namespace marlet::platform

namespace marlet {

class MarletSupabaseAccount;

// The deletion endpoint's answer: "deleted" may be absent or null.
struct DeletionAnswer {
    std::optional<bool> deleted;
    // None for a body over the accepted size, one that is not a JSON object, or a "deleted" that is
    // neither a boolean nor null.
    static std::optional<DeletionAnswer> decoded(std::string_view body);
};

// Why a deletion request failed, with its word for the log.
struct AccountDeletionError {
    enum class Kind {
        auth,             // no valid session, or the service's own refusal of the session (401, 403)
        unavailable,      // the server answered 503
        network,          // no answer, or no token for another reason than authorization
        unexpectedStatus, // any other status, 200 without a positive answer included
    };
    Kind kind;
    int status = 0; // of `unexpectedStatus`

    // "auth", "unavailable", "network", "unexpected_<status>".
    std::string reasonWord() const;
};

// Deletes the person's account on the server, then signs out on this Mac. One deletion at a time:
// a call while one is in flight is ignored and never completed. Every other call ends in exactly one
// completion on the main queue: nothing when the account is gone and this Mac signed out, else a
// message for the person in the interface language.
class AccountDeletion : public std::enable_shared_from_this<AccountDeletion> {
public:
    using Completion = std::function<void(std::optional<InterfaceText> message)>;

    struct Services {
        // The account of the current configuration; none without one.
        std::function<std::shared_ptr<MarletSupabaseAccount>()> account;
        platform::Http* http = nullptr;
        platform::DispatchQueue* networkQueue = nullptr;
        std::string supportAddress;
    };
    // The shared account of the current configuration, the shared Http and the build's support
    // address.
    static Services liveServices();

    // Made with std::make_shared: its work in flight holds it.
    explicit AccountDeletion(Services services) : services_(std::move(services)) {}
    static AccountDeletion& shared();

    // Main thread; returns at once.
    void deleteAccount(Completion completion);

    // The sentence for the failure, then the one asking to write to support.
    static std::string message(const AccountDeletionError& error, std::string_view supportAddress);

private:
    void requestDeletion(const std::shared_ptr<MarletSupabaseAccount>& account, const std::string& token,
                         const Completion& completion);
    void answered(const std::expected<platform::Http::Response, platform::Http::Error>& answer,
                  const Completion& completion);
    void signOutAfterDeletion(const Completion& completion);
    void refuse(const AccountDeletionError& error, const Completion& completion);
    void deliver(const Completion& completion, std::optional<InterfaceText> message);

    const Services services_;
    bool deletionInFlight_ = false; // main thread
};

} // namespace marlet
