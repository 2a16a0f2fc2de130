#include "ai/AIErrors.hpp"

#include "common/Localization.hpp"
#include "platform/foundation/Json.hpp"

#include <array>

namespace marlet {
namespace {

struct GatewayCodeRow {
    GatewayError::Code code;
    std::string_view raw;
    TableText text;
};

constexpr std::array<GatewayCodeRow, 15> gatewayCodeRows{{
    {GatewayError::Code::validationFailed, "validation_failed",
     TableText{"gateway.code.validationFailed", "Запрос не прошёл проверку."}},
    {GatewayError::Code::authenticationRequired, "authentication_required",
     TableText{"gateway.code.authenticationRequired", "Нужен вход в аккаунт Marlet."}},
    {GatewayError::Code::authenticationInvalid, "authentication_invalid",
     TableText{"gateway.code.authenticationInvalid", "Сессия Marlet недействительна — войдите снова."}},
    {GatewayError::Code::deviceNotAuthorized, "device_not_authorized",
     TableText{"gateway.code.deviceNotAuthorized", "Это устройство не авторизовано для облачных действий."}},
    {GatewayError::Code::inputLimitExceeded, "input_limit_exceeded",
     TableText{"gateway.code.inputLimitExceeded", "Текст слишком длинный для облачного действия."}},
    {GatewayError::Code::contentRejected, "content_rejected",
     TableText{"gateway.code.contentRejected", "Marlet не может выполнить это облачное действие."}},
    {GatewayError::Code::duplicateRequest, "duplicate_request",
     TableText{"gateway.code.duplicateRequest", "Этот запрос уже был отправлен."}},
    {GatewayError::Code::operationCancelled, "operation_cancelled",
     TableText{"gateway.code.operationCancelled", "Действие отменено."}},
    {GatewayError::Code::operationNotCancellable, "operation_not_cancellable",
     TableText{"gateway.code.operationNotCancellable", "Действие уже нельзя отменить."}},
    {GatewayError::Code::generationFailed, "generation_failed",
     TableText{"gateway.code.generationFailed", "Облачное действие не выполнено."}},
    {GatewayError::Code::outputLimitExceeded, "output_limit_exceeded",
     TableText{"gateway.code.outputLimitExceeded", "Ответ превысил допустимый размер."}},
    {GatewayError::Code::overloaded, "overloaded",
     TableText{"gateway.code.overloaded", "Сервер Marlet временно перегружен."}},
    {GatewayError::Code::operationTimedOut, "operation_timed_out",
     TableText{"gateway.code.operationTimedOut", "Время ожидания облачного действия истекло."}},
    {GatewayError::Code::apiVersionUnsupported, "api_version_unsupported",
     TableText{"gateway.code.apiVersionUnsupported", "Версия API устарела — обновите приложение."}},
    {GatewayError::Code::internalError, "internal_error",
     TableText{"gateway.code.internalError", "Внутренняя ошибка сервера Marlet."}},
}};

const GatewayCodeRow& rowOf(GatewayError::Code code) {
    return gatewayCodeRows[static_cast<std::size_t>(code)];
}

} // namespace

std::optional<GatewayError> GatewayError::parse(std::string_view bytes) {
    auto json = platform::parseJson(bytes);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    const auto* error = platform::jsonObject(*json, "error");
    auto raw = error ? platform::jsonString(*error, "code") : std::nullopt;
    auto found = raw ? codeOf(*raw) : std::nullopt;
    if (!found) {
        return std::nullopt;
    }
    return GatewayError{*found, platform::jsonInt(*error, "retry_after_seconds"),
                        platform::jsonInt(*error, "accounted_tokens")};
}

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

std::string GatewayError::text(Code code) {
    const auto& row = rowOf(code);
    return Localization::string(row.text);
}

bool AIProviderError::operator==(const AIProviderError& other) const {
    if (kind != other.kind) {
        return false;
    }
    if (kind == Kind::accessRefused) {
        return refusal == other.refusal;
    }
    return kind != Kind::gatewayRefused || gateway == other.gateway;
}

std::string AIProviderError::text() const {
    switch (kind) {
    case Kind::accessRefused:
        return refusal == AccessRefusal::signInRequired
                   ? Localization::string("cloud.err.signInRequired",
                                          "Войдите в аккаунт Marlet в Настройках.")
                   : Localization::string(
                         "cloud.err.keychainUnanswered",
                         "Ответьте на запрос связки ключей macOS, чтобы Marlet прочитал вход.");
    case Kind::gatewayRefused:
        return GatewayError::text(gateway.code);
    case Kind::missingKey:
        return Localization::string("cloud.err.missingKey",
                                    "Сначала добавьте ключ облачных ответов в Настройках.");
    case Kind::backendNotConfigured:
        break;
    }
    return Localization::string("cloud.err.backendNotConfigured", "Сервер Marlet не настроен.");
}

GatewayStreamError GatewayStreamError::streamCut() {
    return transport(Localization::string("gateway.err.streamCut", "ответ оборвался до конца"));
}

std::string GatewayStreamError::text() const {
    switch (kind) {
    case Kind::transport:
        return Localization::format("gateway.err.transport", "Нет связи с сервером Marlet: %1$@", {message});
    case Kind::cancelled:
        return GatewayError::text(GatewayError::Code::operationCancelled);
    case Kind::invalidResponse:
        break;
    }
    return Localization::string("gateway.err.invalidResponse",
                                "Сервер Marlet вернул непонятный ответ. Попробуйте ещё раз.");
}

std::string errorText(const AIError& error) {
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, MarletSupabaseAccountError>) {
                return std::string(errorDescription(value));
            } else {
                return value.text();
            }
        },
        error);
}

} // namespace marlet
