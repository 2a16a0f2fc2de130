#include "quick/OpenAIKeychain.hpp"

namespace marlet::OpenAIKeychain {

// Least body: the person's key is not stored by this build yet: nothing to move, and nothing recreated, so
// the repair is tried again at the next launch.
bool migrateService() {
    return false;
}
bool recreateTrustingApp() {
    return false;
}

} // namespace marlet::OpenAIKeychain
