#include "input/SecureInput.hpp"

namespace marlet::SecureInput {

// Secure input is not watched yet.
void startPolling() {}

} // namespace marlet::SecureInput
