#pragma once

#include "ai/ScreenCommandRoute.hpp"
#include "common/InterfaceText.hpp"
#include "design/MarletDialogSpecification.hpp"
#include "platform/foundation/Defaults.hpp"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Where text would go.
enum class CloudRecipient { marletCloud, openAIChatGPT };

std::string_view rawValue(CloudRecipient recipient);
std::string consentKey(CloudRecipient recipient);
std::string displayName(CloudRecipient recipient);
CloudRecipient recipientOf(ScreenCommandRoute route);

enum class CloudConsentDecision { allowed, ask, localOnly };

struct CloudConsentError {
    enum class Kind { refused, localOnly };
    Kind kind = Kind::refused;
    CloudRecipient recipient = CloudRecipient::marletCloud; // of `refused`

    bool operator==(const CloudConsentError& other) const {
        return kind == other.kind && (kind == Kind::localOnly || recipient == other.recipient);
    }
    InterfaceText text() const;
};

// The person's answer; the raw values are the dialog's action ids.
enum class CloudConsentAnswer { allow, deny, useMarlet, denyMarlet };

CloudConsentAnswer consentAnswer(std::string_view actionID);

// No text leaves the Mac for a recipient the person has not agreed to once. Stored consents are only
// ever written true; everything-local outranks them.
namespace CloudConsent {

struct Outcome {
    enum class Kind { send, refused, notReady, localOnly };
    Kind kind = Kind::localOnly;
    ScreenCommandRoute route = ScreenCommandRoute::currentCloud; // of `send` and `notReady`
    CloudRecipient recipient = CloudRecipient::marletCloud;      // of `refused`

    static Outcome send(ScreenCommandRoute route) { return {Kind::send, route, {}}; }
    static Outcome refused(CloudRecipient recipient) { return {Kind::refused, {}, recipient}; }
    static Outcome notReady(ScreenCommandRoute route) { return {Kind::notReady, route, {}}; }
    static Outcome localOnly() { return {}; }

    bool operator==(const Outcome& other) const;
    std::optional<ScreenCommandRoute> sendRoute() const;
    std::optional<InterfaceText> failureMessage() const;
};

using Ask = std::function<CloudConsentAnswer(CloudRecipient)>;
using IsReady = std::function<bool(ScreenCommandRoute)>;
using SaveRoute = std::function<void(ScreenCommandRoute)>;

inline constexpr std::string_view everythingLocalKey = "quickActions.cloudEnabled";

bool isEverythingLocal(const platform::Defaults& defaults = platform::Defaults::standard());
bool isAllowed(CloudRecipient recipient, const platform::Defaults& defaults = platform::Defaults::standard());
CloudConsentDecision decision(CloudRecipient recipient,
                              const platform::Defaults& defaults = platform::Defaults::standard());
CloudConsentDecision decision(bool everythingLocal, bool allowed);
// Counts as consented for the rest of the run; nothing is stored.
void allowForProcess(CloudRecipient recipient);
// The last check before a request goes out: never asks.
std::expected<void, CloudConsentError>
requireConsent(CloudRecipient recipient, platform::Defaults& defaults = platform::Defaults::standard());
// Asks the person when needed, on the main thread (a caller elsewhere waits for the answer).
Outcome resolve(ScreenCommandRoute route, std::string_view purpose,
                platform::Defaults& defaults = platform::Defaults::standard(), Ask ask = nullptr,
                IsReady isReady = nullptr, SaveRoute saveRoute = nullptr);
// Main thread.
CloudConsentAnswer askPerson(CloudRecipient recipient);
MarletDialogSpecification question(CloudRecipient recipient);
MarletDialogSpecification marletQuestion();
bool isAsking();
void setAsking(bool asking);

} // namespace CloudConsent
} // namespace marlet
