/*
 * Answers the fixed questions about the two engines: their text names in both directions through
 * one table, the languages they take, and the settings keys that hold their library and model
 * paths. Codes are compared exactly, so "RU" and "ru-RU" are refused. The language sets are built
 * once, on first use, and handed out by reference.
 */
#include "NativePilotEngine.hpp"

#include "platform/foundation/RawValues.hpp"

#include <ranges>

namespace marlet::NativePilotEngines {

namespace {

constexpr platform::RawValues<NativePilotEngine, 2> names{
    {{{NativePilotEngine::nemotron, "nemotron"}, {NativePilotEngine::parakeet, "parakeet"}}}};

} // namespace

std::string_view rawValue(NativePilotEngine engine) {
    return names.rawValue(engine);
}

std::optional<NativePilotEngine> parse(std::string_view raw) {
    return names.parse(raw);
}

const std::set<std::string>& supportedLanguages() {
    static const std::set<std::string> languages = [] {
        constexpr std::string_view codes =
            "auto en es it pt de fr nl pl uk ru cs sv da fi el hu ro bg hr sk lt";
        std::set<std::string> out;
        for (auto piece : codes | std::views::split(' ')) {
            if (!piece.empty()) {
                out.emplace(piece.begin(), piece.end());
            }
        }
        return out;
    }();
    return languages;
}

const std::set<std::string>& nemotronLanguages() {
    static const std::set<std::string> languages{"ru"};
    return languages;
}

// A missing language never equals "ru", so nemotron refuses it, and refuses "auto" as well. For
// parakeet it becomes "auto", which is in the set.
bool supports(NativePilotEngine engine, const std::optional<std::string>& language) {
    if (engine == NativePilotEngine::nemotron) {
        return language == "ru";
    }
    return supportedLanguages().contains(language.value_or("auto"));
}

std::string_view libraryPathKey(NativePilotEngine engine) {
    return engine == NativePilotEngine::parakeet ? "parakeetPilotLibraryPath" : "nativePilotLibraryPath";
}

std::string_view modelPathKey(NativePilotEngine engine) {
    return engine == NativePilotEngine::parakeet ? "parakeetPilotModelPath" : "nativePilotModelPath";
}

} // namespace marlet::NativePilotEngines
