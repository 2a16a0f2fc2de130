#include "ai/ChatGPTRouteFailure.hpp"

#include "ai/CodexBridgeError.hpp"
#include "common/Localization.hpp"

namespace marlet::ChatGPTRoute {

std::string Failure::text() const {
    if (kind == Kind::promptsMissing) {
        return Localization::string("chatgptRoute.promptsMissing",
                                    "Сборка повреждена: нет промптов для ChatGPT. Переустанови Marlet.");
    }
    return CodexBridgeError::invalidResponse().text();
}

} // namespace marlet::ChatGPTRoute
