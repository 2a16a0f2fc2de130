/*
 * Gives each kind of failure the text the person reads, as a table key with its Russian wording.
 * The detail never enters it, so two errors of one kind read the same.
 */
#include "ai/CodexBridgeError.hpp"

#include "common/Localization.hpp"

namespace marlet {

InterfaceText CodexBridgeError::text() const {
    switch (kind) {
    case Kind::launchFailed:
        return TableText{
            "codex.err.launch",
            "Не удалось запустить Codex. Проверьте, что приложение Codex установлено, и попробуйте снова."};
    case Kind::protocolFailure:
        return TableText{"codex.err.protocol", "Codex не смог обработать команду. Попробуйте ещё раз."};
    case Kind::unsafeTool:
        return TableText{"codex.err.unsafe", "Команда остановлена: Codex попытался выйти за разрешённый "
                                             "безопасный режим. Попробуйте сформулировать её иначе."};
    case Kind::executableNotFound:
        return TableText{"codex.err.notFound",
                         "Codex не найден. Установите приложение Codex и попробуйте снова."};
    case Kind::notSignedIn:
        return TableText{"codex.err.signIn", "Войдите в Codex со своей подпиской и повторите команду."};
    case Kind::timedOut:
        return TableText{"codex.err.timeout", "Codex не успел ответить. Попробуйте ещё раз."};
    // Leaves the switch for the return at the end, which also gives a value outside the enum a
    // text. With no default here, a compiler can warn when a new kind has no case.
    case Kind::invalidResponse:
        break;
    }
    return TableText{"codex.err.invalidResponse", "Codex вернул непонятный ответ. Попробуйте ещё раз."};
}

} // namespace marlet
