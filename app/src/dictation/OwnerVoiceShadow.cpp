#include "dictation/OwnerVoiceShadow.hpp"

namespace marlet {

// Least body: the check is not built yet, so it is off and takes nothing.
void OwnerVoiceShadow::observe(const std::string&) {}

} // namespace marlet
