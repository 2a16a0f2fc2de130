#include "ai/CodexBridgeError.hpp"

#include "common/Localization.hpp"

namespace marlet {

std::string CodexBridgeError::text() const {
    switch (kind) {
    case Kind::launchFailed:
        return Localization::string("codex.err.launch", "Не удалось запустить локальную связь с Codex.");
    case Kind::protocolFailure:
        return Localization::string("codex.err.protocol",
                                    "Codex не смог обработать команду. Попробуйте ещё раз.");
    case Kind::unsafeTool:
        return Localization::string(
            "codex.err.unsafe",
            "Команда остановлена: Codex попытался выйти за разрешённый безопасный режим.");
    case Kind::executableNotFound:
        return Localization::string("codex.err.notFound",
                                    "Codex не найден. Установите приложение Codex и попробуйте снова.");
    case Kind::notSignedIn:
        return Localization::string("codex.err.signIn",
                                    "Войдите в Codex со своей подпиской и повторите команду.");
    case Kind::timedOut:
        return Localization::string("codex.err.timeout", "Codex не успел ответить. Попробуйте ещё раз.");
    case Kind::invalidResponse:
        break;
    }
    return Localization::string("codex.err.invalidResponse",
                                "Codex вернул непонятный ответ. Попробуйте ещё раз.");
}

} // namespace marlet
