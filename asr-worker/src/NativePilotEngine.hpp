#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace marlet {

// The worker's two recognition engines, their languages and the settings keys of their files.
enum class NativePilotEngine { nemotron, parakeet };

namespace NativePilotEngines {

std::string_view rawValue(NativePilotEngine engine);
std::optional<NativePilotEngine> parse(std::string_view raw);

// The Parakeet engine's language codes ("auto" stands for no fixed language).
const std::set<std::string>& supportedLanguages();
// The Nemotron engine's one language.
const std::set<std::string>& nemotronLanguages();
// Whether `engine` takes `language`; none stands for "auto".
bool supports(NativePilotEngine engine, const std::optional<std::string>& language);

std::string_view libraryPathKey(NativePilotEngine engine);
std::string_view modelPathKey(NativePilotEngine engine);

} // namespace NativePilotEngines

} // namespace marlet
