/*
 * Decides whether text may go to a cloud recipient, and asks the person when that is not settled.
 * resolve() checks the everything-local switch, then consents already given, and only then shows
 * the dialog, whose answer becomes an Outcome with a route or a reason. requireConsent() repeats
 * the two checks at dispatch without asking, so a request that skipped resolve() is still stopped.
 * Consent lives in two places: the stored defaults, and the process state, which holds grants for
 * this run and the flag that a question is open.
 */
#include "ai/CloudConsent.hpp"

#include "ai/AIProvider.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "design/MarletDialog.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <atomic>
#include <mutex>
#include <set>

namespace marlet {
namespace {

// Per platform, so each test starts with none granted and nobody asked.
struct ConsentProcessState {
    // Guards `grants` alone; `asking` is atomic and is read without it.
    std::mutex mutex;
    std::set<CloudRecipient> grants;
    std::atomic<bool> asking = false;
};

ConsentProcessState& consentState() {
    return platform::Platform::current().shared<ConsentProcessState>();
}

// The two bodies name different amounts: ChatGPT is said to get the whole text, Marlet at most 12
// 000 characters for a voice command and 20 000 for a quick action. Nothing here cuts the text, so
// a changed limit has to be changed in the wording too.
constexpr char chatGPTBody[] =
    "Уйдёт только то, что нужно начатому действию:\n"
    "• голосовая команда — её текст, текст окна или выделения целиком, ваша подпись и правило ответа из "
    "Настроек;\n"
    "• быстрое действие — выделенный текст целиком;\n"
    "• заметки встречи — вся расшифровка с репликами участников и их именами, до 200 слов из вашего словаря, "
    "время и длительность встречи;\n"
    "• снимок окна не уходит: текст с него я распознаю на Mac.";
constexpr char marletBody[] =
    "Уйдёт только то, что нужно начатому действию:\n"
    "• голосовая команда — её текст, текст окна или выделения до 12\u00a0000 знаков, ваша подпись и правило "
    "ответа из Настроек;\n"
    "• быстрое действие — выделенный текст, до 20\u00a0000 знаков;\n"
    "• заметки встречи — вся расшифровка с репликами участников и их именами, до 200 слов из вашего словаря, "
    "время и длительность встречи;\n"
    "• снимок окна не уходит: текст с него я распознаю на Mac.";

TableText bodyText(CloudRecipient recipient) {
    return recipient == CloudRecipient::marletCloud ? TableText{"cloudConsent.body.marlet", marletBody}
                                                    : TableText{"cloudConsent.body.chatgpt", chatGPTBody};
}

TableText recipientName(CloudRecipient recipient) {
    return recipient == CloudRecipient::marletCloud
               ? TableText{"cloudConsent.recipient.marlet", "сервис Marlet"}
               : TableText{"cloudConsent.recipient.chatgpt", "ваш аккаунт ChatGPT"};
}

TableText allowTitle() {
    return TableText{"cloudConsent.allow", "Разрешить"};
}

MarletDialogSpecification questionFrame(CloudRecipient recipient) {
    MarletDialogSpecification question;
    question.title = InterfaceText(TableText{"cloudConsent.title", "Отправлять текст в %1$@?"},
                                   {recipientName(recipient)});
    question.symbol = "paperplane";
    question.paragraphs = {
        bodyText(recipient),
        TableText{"cloudConsent.once",
                  "Я спрошу один раз. Без разрешения действие не выполнится. "
                  "Выключить всё облачное: «Отключить облачную обработку» в Настройках."},
    };
    question.wide = true;
    return question;
}

} // namespace

// Part of the stored key as well as of the log lines, so a changed value would lose consents
// already stored. ChatGPT's key is "cloudConsent.openai_chatgpt".
std::string_view rawValue(CloudRecipient recipient) {
    return recipient == CloudRecipient::marletCloud ? "marlet_cloud" : "openai_chatgpt";
}

std::string consentKey(CloudRecipient recipient) {
    return "cloudConsent." + std::string(rawValue(recipient));
}

std::string displayName(CloudRecipient recipient) {
    return Localization::string(recipientName(recipient));
}

// Only the personal Codex route leads to ChatGPT; any other value counts as Marlet's cloud.
CloudRecipient recipientOf(ScreenCommandRoute route) {
    return route == ScreenCommandRoute::personalCodex ? CloudRecipient::openAIChatGPT
                                                      : CloudRecipient::marletCloud;
}

InterfaceText CloudConsentError::text() const {
    if (kind == Kind::localOnly) {
        return TableText{"cloudConsent.localOnly",
                         "Ничего не отправлено: включено «Отключить облачную обработку». Диктовка и всё "
                         "локальное работают как прежде; чтобы пользоваться облачными действиями, выключите "
                         "это в Настройках."};
    }
    return InterfaceText(TableText{"cloudConsent.refused",
                                   "Ничего не отправлено: передача в %1$@ не разрешена. "
                                   "Всё локальное работает как прежде."},
                         {recipientName(recipient)});
}

// An id not known here counts as a refusal, so an unexpected result from the dialog cannot become
// consent. "deny" has no branch of its own and takes that same path.
CloudConsentAnswer consentAnswer(std::string_view actionID) {
    if (actionID == "allow") {
        return CloudConsentAnswer::allow;
    }
    if (actionID == "allowMarlet") {
        return CloudConsentAnswer::useMarlet;
    }
    if (actionID == "denyMarlet") {
        return CloudConsentAnswer::denyMarlet;
    }
    return CloudConsentAnswer::deny;
}

namespace CloudConsent {

// Compares just the field that belongs to the kind: two refusals for the same recipient are equal
// whatever their `route` holds.
bool Outcome::operator==(const Outcome& other) const {
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Kind::send:
    case Kind::notReady:
        return route == other.route;
    case Kind::refused:
        return recipient == other.recipient;
    case Kind::localOnly:
        return true;
    }
    return false;
}

std::optional<ScreenCommandRoute> Outcome::sendRoute() const {
    return kind == Kind::send ? std::optional(route) : std::nullopt;
}

std::optional<InterfaceText> Outcome::failureMessage() const {
    switch (kind) {
    case Kind::send:
        return std::nullopt;
    case Kind::refused:
        return CloudConsentError{CloudConsentError::Kind::refused, recipient}.text();
    case Kind::localOnly:
        return CloudConsentError{CloudConsentError::Kind::localOnly}.text();
    case Kind::notReady:
        return AIProvider::unavailableReason(route);
    }
    return std::nullopt;
}

// The stored flag has the opposite sense: `cloudEnabled` being false is what makes everything
// local.
bool isEverythingLocal(const platform::Defaults& defaults) {
    return defaults.boolValue(everythingLocalKey) == false;
}

// A consent counts from either source, and the lock is taken only when the stored one is not true.
// Everything-local is not looked at here, so a caller has to check it first, as decision(),
// requireConsent() and resolve() do.
bool isAllowed(CloudRecipient recipient, const platform::Defaults& defaults) {
    if (defaults.boolValue(consentKey(recipient)) == true) {
        return true;
    }
    auto& state = consentState();
    std::lock_guard lock(state.mutex);
    return state.grants.contains(recipient);
}

// Everything-local wins over consent: (true, true) gives localOnly, (false, true) gives allowed
// and (false, false) gives ask.
CloudConsentDecision decision(bool everythingLocal, bool allowed) {
    return everythingLocal ? CloudConsentDecision::localOnly
                           : (allowed ? CloudConsentDecision::allowed : CloudConsentDecision::ask);
}

CloudConsentDecision decision(CloudRecipient recipient, const platform::Defaults& defaults) {
    return decision(isEverythingLocal(defaults),
                    !isEverythingLocal(defaults) && isAllowed(recipient, defaults));
}

void allowForProcess(CloudRecipient recipient) {
    auto& state = consentState();
    std::lock_guard lock(state.mutex);
    state.grants.insert(recipient);
}

// Reads the settings anew on each call, so switching everything-local on after resolve() has
// agreed still stops the request here.
std::expected<void, CloudConsentError> requireConsent(CloudRecipient recipient,
                                                      platform::Defaults& defaults) {
    const std::string raw(rawValue(recipient));
    if (isEverythingLocal(defaults)) {
        Log::write("Cloud consent: request to " + raw + " refused at dispatch - everything-local is on");
        return std::unexpected(CloudConsentError{CloudConsentError::Kind::localOnly});
    }
    if (isAllowed(recipient, defaults)) {
        return {};
    }
    Log::write("Cloud consent: request to " + raw + " refused at dispatch - no consent was given");
    return std::unexpected(CloudConsentError{CloudConsentError::Kind::refused, recipient});
}

Outcome resolve(ScreenCommandRoute route, std::string_view purpose, platform::Defaults& defaults, Ask ask,
                IsReady isReady, SaveRoute saveRoute) {
    if (!ask) {
        ask = askPerson;
    }
    if (!isReady) {
        isReady = AIProvider::isReady;
    }
    if (!saveRoute) {
        saveRoute = [&defaults](ScreenCommandRoute chosen) {
            ScreenCommandRouteStore::setPersonalCodex(chosen == ScreenCommandRoute::personalCodex, defaults);
        };
    }
    const auto recipient = recipientOf(route);
    const std::string raw(rawValue(recipient));
    const std::string why(purpose);
    if (isEverythingLocal(defaults)) {
        Log::write("Cloud consent: " + why + " not sent to " + raw + " - everything-local is on");
        return Outcome::localOnly();
    }
    if (isAllowed(recipient, defaults)) {
        return Outcome::send(route);
    }
    // The question belongs on the main thread. A caller already there asks directly, because
    // waiting for the main queue from the main thread would deadlock; elsewhere the thread blocks
    // until the person answers, which also keeps the captures by reference valid.
    auto answer = platform::Thread::isMainThread()
                      ? ask(recipient)
                      : platform::DispatchQueue::main().syncValue([&] { return ask(recipient); });
    switch (answer) {
    case CloudConsentAnswer::allow:
        (void)defaults.set(consentKey(recipient), true);
        Log::write("Cloud consent: " + raw + " allowed by the person (asked for " + why + ")");
        return Outcome::send(route);
    // Nothing is stored for a refusal, so the next action asks again.
    case CloudConsentAnswer::deny:
        Log::write("Cloud consent: " + why + " not sent - the person refused " + raw);
        return Outcome::refused(recipient);
    case CloudConsentAnswer::useMarlet:
        // This answer fits only a question about ChatGPT; for another route it is taken as a
        // refusal.
        if (route != ScreenCommandRoute::personalCodex) {
            return Outcome::refused(recipient);
        }
        (void)defaults.set(consentKey(CloudRecipient::marletCloud), true);
        Log::write("Cloud consent: marlet_cloud allowed by the person in place of ChatGPT (asked for " + why +
                   ")");
        // Consent and route are kept apart: the consent above stays stored even when the service
        // is not ready, but the route is saved only when it is. A person who picks Marlet too
        // early keeps the ChatGPT route, and the caller gets notReady with the Marlet route to
        // explain why.
        if (isReady(ScreenCommandRoute::currentCloud)) {
            saveRoute(ScreenCommandRoute::currentCloud);
            Log::write("cloud route: current_cloud (chosen in consent)");
            return Outcome::send(ScreenCommandRoute::currentCloud);
        }
        Log::write("cloud route: current_cloud chosen in consent, not saved - the service is not ready");
        return Outcome::notReady(ScreenCommandRoute::currentCloud);
    // The refusal is put down to Marlet, the recipient last asked about, so the failure message
    // names it and not ChatGPT.
    case CloudConsentAnswer::denyMarlet:
        break;
    }
    Log::write("Cloud consent: " + why + " not sent - the person refused marlet_cloud in place of ChatGPT");
    return Outcome::refused(CloudRecipient::marletCloud);
}

CloudConsentAnswer askPerson(CloudRecipient recipient) {
    // No dialog is shown under the contract test runtime; the answer there is a refusal.
    if (platform::Environment::current().is("MARLET_CONTRACT_TEST_RUNTIME", "1")) {
        return CloudConsentAnswer::deny;
    }
    setAsking(true);
    auto answer = consentAnswer(MarletDialog::runModal(question(recipient)));
    // Lowered through the queue and not at once: the block runs after the current main-thread
    // work, so isAsking() is still true while the caller handles the answer.
    platform::DispatchQueue::main().async([] { setAsking(false); });
    return answer;
}

MarletDialogSpecification question(CloudRecipient recipient) {
    auto question = questionFrame(recipient);
    if (recipient == CloudRecipient::openAIChatGPT) {
        question.actions.push_back({.id = "marlet",
                                    .title = TableText{"cloudConsent.useMarlet", "Через сервис Marlet ›"},
                                    .leading = true,
                                    .link = true});
        // The link is not an answer: "marlet" has no case in consentAnswer() and would read as a
        // refusal. It puts Marlet's question in place of this one, whose own ids give allowMarlet
        // or denyMarlet.
        question.swap = [](const std::string& action) -> std::optional<MarletDialogSpecification> {
            if (action == "marlet") {
                return marletQuestion();
            }
            return std::nullopt;
        };
    }
    question.actions.push_back({.id = "deny", .title = TableText{"cloudConsent.deny", "Не отправлять"}});
    question.actions.push_back({.id = "allow", .title = allowTitle(), .primary = true});
    question.defaultAction = "allow";
    question.cancelAction = "deny";
    return question;
}

// No button carries "denyMarlet"; it is the cancel id alone, which tells backing out here apart
// from refusing ChatGPT.
MarletDialogSpecification marletQuestion() {
    auto question = questionFrame(CloudRecipient::marletCloud);
    question.actions = {{.id = "allowMarlet", .title = allowTitle(), .primary = true}};
    question.defaultAction = "allowMarlet";
    question.cancelAction = "denyMarlet";
    return question;
}

bool isAsking() {
    return consentState().asking.load();
}

void setAsking(bool asking) {
    consentState().asking.store(asking);
}

} // namespace CloudConsent
} // namespace marlet
