#pragma once

namespace marlet {

// Gives the areas below the settings window its own showing, statistics entry and download facts.
namespace SettingsWindowLink {
void install();
} // namespace SettingsWindowLink

} // namespace marlet
