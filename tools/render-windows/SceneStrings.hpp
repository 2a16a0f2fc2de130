#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace marlet::tools {

// Gives the scenes the app's own strings tables in English, read from the repository through the
// development language override, so that the interface strings (durations and their units among them)
// are in the language of the views' own texts. Without them a process outside the app's bundle falls
// back to the texts written in the program, which are Russian. Call before the first text is looked up.
void useRepositoryStrings();
// The app bundle of this build.
std::filesystem::path builtBundle();
// Makes a bundle of the scenes' own, made in `folder`, the main bundle: with the Info dictionary (the
// update site's name, the build's channel) and the resources (pictures, strings) of the app bundle
// `built`, and the live-typing runtime in its frameworks as a whole build has it, so that the scenes
// show the same whatever else `built` holds. What went wrong, if anything: `built` without an Info
// dictionary, or a part of the scenes' bundle that could not be made.
std::optional<std::string> useSceneBundle(const std::filesystem::path& built,
                                          const std::filesystem::path& folder);

} // namespace marlet::tools
