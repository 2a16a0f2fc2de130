#pragma once

namespace marlet::OpenAIKeychain {

// Moves the person's key item from an older service to the app's own; true when it did.
bool migrateService();
// Recreates the key item so the running app is trusted; true when that succeeded.
bool recreateTrustingApp();

} // namespace marlet::OpenAIKeychain
