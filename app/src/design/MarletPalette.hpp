#pragma once

namespace marlet::MarletPalette {

// Reads the stored palette once and follows its changes.
void observeDefaults();

} // namespace marlet::MarletPalette
