/*
 * Deletes the account on the server and then signs out locally, as a chain of asynchronous steps:
 * get an access token, send the request, judge the answer, sign out. A step that fails before the
 * server confirms the deletion ends in refuse(). Every ending passes through deliver(), which
 * alone frees the in-flight flag and calls the completion on the main queue. The callbacks hold
 * the object through shared_from_this(), so it outlives the work it has started.
 */
#include "account/AccountDeletion.hpp"

#include "account/AccountErrorWords.hpp"
#include "account/AccountExchange.hpp"
#include "account/AccountRequests.hpp"
#include "account/MarletSupabaseAccount.hpp"
#include "account/TokenRefusal.hpp"
#include "account/TokenResponseChecks.hpp"
#include "common/Log.hpp"
#include "common/V4Text.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

namespace marlet {
namespace {

using DeletionKind = AccountDeletionError::Kind;

// Holds the deletion by shared_ptr because deleteAccount() calls shared_from_this(), which throws
// on an object that no shared_ptr owns.
struct SharedDeletion {
    std::shared_ptr<AccountDeletion> deletion =
        std::make_shared<AccountDeletion>(AccountDeletion::liveServices());
};

std::string supportSentence(std::string_view address) {
    return V4Text("If this keeps happening, write to %@.").filled({address}).resolved();
}

} // namespace

std::optional<DeletionAnswer> DeletionAnswer::decoded(std::string_view body) {
    // Checked before parsing, so an oversized body costs no parse.
    if (body.size() > TokenResponseChecks::bodyLimit) {
        return std::nullopt;
    }
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, which
    // fails the object check below.
    const auto json = platform::Json::parse(body, nullptr, false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    const platform::Json* deleted = platform::jsonMember(json, "deleted");
    // {} and {"deleted": null} give an answer without a value, which is not the same as no answer.
    // answered() accepts neither as a deletion.
    if (!deleted || deleted->is_null()) {
        return DeletionAnswer{};
    }
    if (!deleted->is_boolean()) {
        return std::nullopt;
    }
    return DeletionAnswer{deleted->get<bool>()};
}

std::string AccountDeletionError::reasonWord() const {
    switch (kind) {
    case DeletionKind::auth:
        return "auth";
    case DeletionKind::unavailable:
        return "unavailable";
    case DeletionKind::network:
        return "network";
    case DeletionKind::unexpectedStatus:
        break;
    }
    // A 200 without a positive answer becomes "unexpected_200".
    return "unexpected_" + std::to_string(status);
}

AccountDeletion::Services AccountDeletion::liveServices() {
    Services services;
    // The account is looked up at each call instead of being stored; deleteAccount() and
    // signOutAfterDeletion() each ask for it.
    services.account = [] { return MarletSupabaseAccount::shared(MarletSupabaseConfiguration::current()); };
    // A plain pointer, like the queue's below: both must outlive the services.
    services.http = &platform::Http::shared();
    services.networkQueue = &AccountExchange::networkQueue();
    services.supportAddress = MARLET_SUPPORT_EMAIL;
    return services;
}

AccountDeletion& AccountDeletion::shared() {
    return *platform::Platform::current().shared<SharedDeletion>().deletion;
}

std::string AccountDeletion::message(const AccountDeletionError& error, std::string_view supportAddress) {
    std::string first;
    switch (error.kind) {
    case DeletionKind::auth:
        first =
            V4Text::localized("Your session is no longer valid. Sign in again: if you can't, the account has "
                              "already been deleted. ");
        break;
    case DeletionKind::unavailable:
        first = V4Text::localized(
            "Your account was not deleted: a service that deleting it needs is unavailable right "
            "now. Try again a little later. ");
        break;
    // Neither kind by itself settles whether the account is gone, so they share one text. The log
    // still tells them apart by the reason word.
    case DeletionKind::network:
    case DeletionKind::unexpectedStatus:
        first = V4Text::localized(
            "Marlet got no answer, so it doesn't know whether the account was deleted. Try again: "
            "deleting twice does no harm. ");
        break;
    }
    // The source texts above end in a space, so the two sentences join without one here.
    return first + supportSentence(supportAddress);
}

void AccountDeletion::deleteAccount(Completion completion) {
    // The flag has no lock: it is set here on the main thread and cleared on the main queue.
    platform::assertMainThread();
    // Sets the flag and reads its old value in one step: the first call sees false and goes on, a
    // second sees true and leaves. From here on each path must reach deliver(), or the flag would
    // stay set and block later deletions.
    if (std::exchange(deletionInFlight_, true)) {
        return;
    }
    Log::write("account: deletion requested");
    auto account = services_.account();
    if (!account) {
        // Having no account is told to the person as a lost session.
        refuse({DeletionKind::auth}, completion);
        return;
    }
    // The account is captured too, so the request uses the configuration of the account that gave
    // the token.
    account->withAccessToken(
        [self = shared_from_this(), account, completion](MarletSupabaseAccount::TokenResult token) {
            if (!token) {
                // Only a refused authorization counts as an expired session; transportUnavailable,
                // for example, is reported as a network failure.
                const bool expired = token.error() == MarletSupabaseAccountError::authorizationFailed;
                self->refuse({expired ? DeletionKind::auth : DeletionKind::network}, completion);
                return;
            }
            self->requestDeletion(account, *token, completion);
        });
}

void AccountDeletion::requestDeletion(const std::shared_ptr<MarletSupabaseAccount>& account,
                                      const std::string& token, const Completion& completion) {
    auto request = AccountRequests::deleteAccount(account->configuration(), token);
    // Nothing has been sent yet when the request cannot be built.
    if (!request) {
        refuse({DeletionKind::network}, completion);
        return;
    }
    // The answer arrives on the network queue, so the steps after it must leave the in-flight flag
    // to deliver().
    AccountExchange::send(*services_.http, std::move(*request), *services_.networkQueue,
                          AccountExchange::answerReadLimit,
                          [self = shared_from_this(), completion](const AccountExchange::Answer& answer) {
                              self->answered(answer, completion);
                          });
}

void AccountDeletion::answered(const std::expected<platform::Http::Response, platform::Http::Error>& answer,
                               const Completion& completion) {
    if (!answer) {
        refuse({DeletionKind::network}, completion);
        return;
    }
    switch (answer->status) {
    case 200:
        // Status 200 alone is not enough. An optional without a value does not equal true, so a
        // missing or null "deleted" is refused just like false.
        if (auto decoded = DeletionAnswer::decoded(answer->body); decoded && decoded->deleted == true) {
            signOutAfterDeletion(completion);
        } else {
            refuse({DeletionKind::unexpectedStatus, 200}, completion);
        }
        return;
    case 401:
    case 403:
        // Only the service's own words say the session is no good: a proxy's or a network's page with
        // the same status says nothing of it.
        if (TokenRefusal::refusesAccessToken(answer->body)) {
            refuse({DeletionKind::auth}, completion);
        } else {
            refuse({DeletionKind::unexpectedStatus, answer->status}, completion);
        }
        return;
    case 503:
        refuse({DeletionKind::unavailable}, completion);
        return;
    default:
        refuse({DeletionKind::unexpectedStatus, answer->status}, completion);
        return;
    }
}

void AccountDeletion::signOutAfterDeletion(const Completion& completion) {
    Log::write("account: deleted on the server; signing out on this Mac");
    // The account is already gone on the server, so nothing below uses refuse(), whose texts leave
    // that open or deny it.
    auto account = services_.account();
    // With no account there is nothing to sign out of, which counts as success.
    if (!account) {
        deliver(completion, std::nullopt);
        return;
    }
    account->signOut([self = shared_from_this(), completion](MarletSupabaseAccount::Outcome signedOut) {
        if (signedOut) {
            self->deliver(completion, std::nullopt);
            return;
        }
        Log::write("account: deleted, but the local sign-out failed");
        // describe() writes a log line, so it runs once in the capture; resolving the text later
        // does not call it again.
        self->deliver(
            completion, InterfaceText::written([why = AccountErrorWords::describe(signedOut.error())] {
                return V4Text::localized(
                           "Your account was deleted, but Marlet could not sign out on this Mac. ") +
                       why.resolved();
            }));
    });
}

void AccountDeletion::refuse(const AccountDeletionError& error, const Completion& completion) {
    Log::write("account: deletion refused (" + error.reasonWord() + ")");
    // The closure owns copies of the error and the address, and message() is static, so the text
    // can be resolved without this object.
    deliver(completion, InterfaceText::written([error, support = std::string(services_.supportAddress)] {
                return message(error, support);
            }));
}

void AccountDeletion::deliver(const Completion& completion, std::optional<InterfaceText> message) {
    // Queued even when already on the main thread, so the completion does not run inside
    // deleteAccount() when there is no account.
    platform::DispatchQueue::main().async(
        [self = shared_from_this(), completion, message = std::move(message)] {
            // Cleared before the completion runs, which lets the completion start another deletion
            // at once. In the other order that call would be ignored.
            self->deletionInFlight_ = false;
            completion(message);
        });
}

} // namespace marlet
