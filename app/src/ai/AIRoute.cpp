#include "ai/AIRoute.hpp"

namespace marlet::AIRoute {

// Least body: the AI routes are not built yet, so none is configured.
bool isConfigured() {
    return false;
}

} // namespace marlet::AIRoute
