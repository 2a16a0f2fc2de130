#pragma once

namespace marlet::tools {

// Gives the scenes the app's own strings tables in English, read from the repository through the
// development language override, so that the interface strings (durations and their units among them)
// are in the language of the views' own texts. Without them a process outside the app's bundle falls
// back to the texts written in the program, which are Russian. Call before the first text is looked up.
void useRepositoryStrings();
// Makes the built app bundle the main bundle, so that the scenes read its Info dictionary (the update
// site's name, the build's channel) as the app does; false when the build has no bundle.
bool useBuiltBundle();

} // namespace marlet::tools
