#pragma once

namespace marlet {

class AppState;

// Gives the quick panel's card what it asks of the shell: the paste into the application in front,
// the build identity and details, keep-awake and quitting.
namespace QuickPanelCardLink {
void install(AppState& app);
} // namespace QuickPanelCardLink

} // namespace marlet
