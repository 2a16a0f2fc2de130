#pragma once

namespace marlet::SecureInput {

// Polls whether another application holds secure event input.
void startPolling();

} // namespace marlet::SecureInput
