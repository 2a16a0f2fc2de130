#pragma once

namespace marlet {

// Gives the areas below the settings window its own showing, statistics entry and download facts, and
// the crash report export its save panel and failure line in the window.
namespace SettingsWindowLink {
void install();
} // namespace SettingsWindowLink

} // namespace marlet
