#include "polish/PolishSetting.hpp"

namespace marlet::PolishSetting {

// Polishing is not built yet.
void startWatching() {}

} // namespace marlet::PolishSetting
