#include "ai/CodexBridgeError.hpp"

#include "common/Localization.hpp"

namespace marlet {

std::string CodexBridgeError::text() const {
    return Localization::string("codex.err.notFound",
                                "Codex не найден. Установите приложение Codex и попробуйте снова.");
}

} // namespace marlet
