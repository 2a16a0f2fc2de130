/*
 * Turns the ways a cloud AI call can fail into sentences for the person, and reads the gateway's
 * error object into a typed value. One table ties a gateway code to its wire spelling and its
 * sentence; parsing searches it by spelling, while the texts index it by code. The provider and
 * stream errors pick their own sentence by kind and borrow from the table where the gateway's
 * words fit. The last function takes the variant of all these errors and asks the one it holds for
 * its text.
 */
#include "ai/AIErrors.hpp"

#include "account/AccountErrorWords.hpp"
#include "common/Localization.hpp"
#include "platform/foundation/Json.hpp"

#include <array>

namespace marlet {
namespace {

// The raw spelling is what arrives in the JSON and must match it exactly; the text pairs a
// localization key with its Russian wording.
struct GatewayCodeRow {
    GatewayError::Code code;
    std::string_view raw;
    TableText text;
};

// Rows must stand in the order the codes are declared, because a code's number is used as the
// index: `overloaded` is 11 and has to be the twelfth row. A code added in the middle of the enum
// needs its row at the same place and a larger array size; a swapped pair would compile and show
// the wrong sentence.
constexpr std::array<GatewayCodeRow, 15> gatewayCodeRows{{
    {GatewayError::Code::validationFailed, "validation_failed",
     TableText{"gateway.code.validationFailed",
               "Облако не приняло этот запрос. Попробуйте ещё раз, а если не выйдет — обновите Marlet."}},
    {GatewayError::Code::authenticationRequired, "authentication_required",
     TableText{"gateway.code.authenticationRequired", "Войдите в аккаунт Marlet в Настройках."}},
    {GatewayError::Code::authenticationInvalid, "authentication_invalid",
     TableText{"gateway.code.authenticationInvalid", "Вход в Marlet истёк. Войдите снова в Настройках."}},
    {GatewayError::Code::deviceNotAuthorized, "device_not_authorized",
     TableText{"gateway.code.deviceNotAuthorized",
               "Этому Mac облачные действия не разрешены. Войдите в аккаунт снова в Настройках."}},
    {GatewayError::Code::inputLimitExceeded, "input_limit_exceeded",
     TableText{"gateway.code.inputLimitExceeded",
               "Текст слишком длинный для облачного действия. Выделите часть покороче и попробуйте снова."}},
    {GatewayError::Code::contentRejected, "content_rejected",
     TableText{"gateway.code.contentRejected",
               "Облако отказалось работать с этим текстом. Попробуйте другой текст."}},
    {GatewayError::Code::duplicateRequest, "duplicate_request",
     TableText{"gateway.code.duplicateRequest", "Эта просьба уже отправлена. Дождитесь ответа."}},
    {GatewayError::Code::operationCancelled, "operation_cancelled",
     TableText{"gateway.code.operationCancelled",
               "Действие отменено. Запустите его снова, когда понадобится."}},
    {GatewayError::Code::operationNotCancellable, "operation_not_cancellable",
     TableText{"gateway.code.operationNotCancellable", "Действие уже нельзя отменить. Дождитесь ответа."}},
    {GatewayError::Code::generationFailed, "generation_failed",
     TableText{"gateway.code.generationFailed", "Облако не справилось с действием. Попробуйте ещё раз."}},
    {GatewayError::Code::outputLimitExceeded, "output_limit_exceeded",
     TableText{"gateway.code.outputLimitExceeded",
               "Ответ вышел слишком длинным. Попробуйте текст покороче."}},
    {GatewayError::Code::overloaded, "overloaded",
     TableText{"gateway.code.overloaded", "Облако Marlet сейчас перегружено. Попробуйте через минуту."}},
    {GatewayError::Code::operationTimedOut, "operation_timed_out",
     TableText{"gateway.code.operationTimedOut", "Облако отвечало слишком долго. Попробуйте ещё раз."}},
    {GatewayError::Code::apiVersionUnsupported, "api_version_unsupported",
     TableText{"gateway.code.apiVersionUnsupported",
               "Эта версия Marlet устарела для облачных действий. Обновите Marlet."}},
    {GatewayError::Code::internalError, "internal_error",
     TableText{"gateway.code.internalError", "В облаке Marlet что-то сломалось. Попробуйте позже."}},
}};

// There is no range check, so the code must be one of the declared values.
const GatewayCodeRow& rowOf(GatewayError::Code code) {
    return gatewayCodeRows[static_cast<std::size_t>(code)];
}

} // namespace

std::optional<GatewayError> GatewayError::parse(std::string_view bytes) {
    auto json = platform::parseJson(bytes);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    // A null pointer stands for a missing "error" object. The next two steps carry that absence
    // on, so a missing object, a missing code and an unknown code all end at the same return.
    const auto* error = platform::jsonObject(*json, "error");
    auto raw = error ? platform::jsonString(*error, "code") : std::nullopt;
    auto found = raw ? codeOf(*raw) : std::nullopt;
    if (!found) {
        return std::nullopt;
    }
    // `error` can't be null here, since a code was found in it. The two numbers are optional:
    // {"error":{"code":"overloaded","retry_after_seconds":30}} gives `overloaded`, 30 and no token
    // count.
    return GatewayError{*found, platform::jsonInt(*error, "retry_after_seconds"),
                        platform::jsonInt(*error, "accounted_tokens")};
}

// Compares exact bytes, case included: "Overloaded" finds nothing. A code this build doesn't know
// is reported as none rather than mapped to `internalError`.
std::optional<GatewayError::Code> GatewayError::codeOf(std::string_view rawValue) {
    for (const auto& row : gatewayCodeRows) {
        if (row.raw == rawValue) {
            return row.code;
        }
    }
    return std::nullopt;
}

std::string_view GatewayError::rawValue(Code code) {
    return rowOf(code).raw;
}

InterfaceText GatewayError::text(Code code) {
    return rowOf(code).text;
}

// Compares just the fields that belong to the kind. Two `missingKey` errors are equal even if
// their unused refusal or gateway fields differ, which a defaulted comparison would not give.
bool AIProviderError::operator==(const AIProviderError& other) const {
    if (kind != other.kind) {
        return false;
    }
    if (kind == Kind::accessRefused) {
        return refusal == other.refusal;
    }
    // The kinds are already known to be equal, so the gateway error matters for `gatewayRefused`
    // alone.
    return kind != Kind::gatewayRefused || gateway == other.gateway;
}

InterfaceText AIProviderError::text() const {
    switch (kind) {
    case Kind::accessRefused:
        return refusal == AccessRefusal::signInRequired
                   ? TableText{"cloud.err.signInRequired", "Войдите в аккаунт Marlet в Настройках."}
                   : TableText{"cloud.err.keychainUnanswered",
                               "Ответьте на запрос связки ключей macOS, чтобы Marlet прочитал вход."};
    case Kind::gatewayRefused:
        return GatewayError::text(gateway.code);
    case Kind::missingKey:
        return TableText{"cloud.err.missingKey",
                         "Облачным ответам нужен ваш аккаунт OpenAI: добавьте его в Настройках."};
    // Leaves the switch for the return below it, so the function has a result on every path while
    // the switch still names all kinds.
    case Kind::backendNotConfigured:
        break;
    }
    return TableText{"cloud.err.backendNotConfigured",
                     "В этой сборке облако Marlet не настроено. Чтобы пользоваться облачными действиями, "
                     "выберите в Настройках свой аккаунт ChatGPT."};
}

GatewayStreamError GatewayStreamError::streamCut() {
    return transport("the answer broke off before its end");
}

// The message of a transport error is not used here: the person reads a fixed sentence, whatever
// the cause was.
InterfaceText GatewayStreamError::text() const {
    switch (kind) {
    case Kind::transport:
        return TableText{"gateway.err.transport",
                         "Нет связи с облаком Marlet. Проверьте подключение к интернету и попробуйте снова."};
    // Uses the gateway's own sentence for a cancelled operation, so a cancellation reads the same
    // whether the app or the gateway reported it.
    case Kind::cancelled:
        return GatewayError::text(GatewayError::Code::operationCancelled);
    case Kind::invalidResponse:
        break;
    }
    return TableText{"gateway.err.invalidResponse", "Marlet не понял ответ облака. Попробуйте ещё раз."};
}

InterfaceText errorText(const AIError& error) {
    // The return type is spelled out because std::visit needs the same one for all alternatives.
    return std::visit(
        [](const auto& value) -> InterfaceText {
            using T = std::decay_t<decltype(value)>;
            // The account's error is worded by another helper, so it must be picked out at compile
            // time. An alternative added to the variant needs a `text()` of its own or a branch
            // here, otherwise this doesn't compile.
            if constexpr (std::is_same_v<T, MarletSupabaseAccountError>) {
                return AccountErrorWords::text(AccountErrorWords::kind(value));
            } else {
                return value.text();
            }
        },
        error);
}

} // namespace marlet
