#pragma once

namespace marlet::PolishSetting {

// Logs the polish setting at start and follows its changes.
void startWatching();

} // namespace marlet::PolishSetting
