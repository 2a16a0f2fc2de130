/*
 * Turns the route's own refusals into text for the person; an invalid request shares its wording
 * with the Codex bridge's invalid-response error.
 */
#include "ai/ChatGPTRouteFailure.hpp"

#include "ai/CodexBridgeError.hpp"
#include "common/Localization.hpp"

namespace marlet::ChatGPTRoute {

InterfaceText Failure::text() const {
    if (kind == Kind::promptsMissing) {
        return TableText{"chatgptRoute.promptsMissing",
                         "Эта копия Marlet повреждена. Установите Marlet заново."};
    }
    return CodexBridgeError::invalidResponse().text();
}

} // namespace marlet::ChatGPTRoute
