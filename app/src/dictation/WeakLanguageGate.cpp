#include "dictation/WeakLanguageGate.hpp"

#include "platform/runtime/Clock.hpp"

#include <cstdio>

namespace marlet::WeakLanguageGate {

bool isWeak(std::optional<double> langp) {
    return langp && *langp >= 0 && *langp < weakLangp;
}

Witness witness(std::string_view wav, std::optional<std::int64_t> guardSileroMs,
                const std::function<std::optional<std::int64_t>(std::string_view, double)>& measure) {
    if (guardSileroMs) {
        return Witness{guardSileroMs};
    }
    return Witness{measure(wav, platform::Clock::active().uptime() + budgetSeconds)};
}

bool holds(std::optional<double> langp, const std::optional<std::string>& pinnedLanguage, bool repetitionLoop,
           const std::optional<Witness>& witness, bool repaired) {
    if (!isWeak(langp)) {
        return false;
    }
    if (pinnedLanguage) {
        return repetitionLoop || !witness || !witness->speechMs || *witness->speechMs < speechFloorMs;
    }
    return !repaired;
}

std::string logLine(std::string_view pinnedLanguage, double langp, std::optional<std::int64_t> speechMs,
                    bool held) {
    const std::string speech = speechMs ? std::to_string(*speechMs) + " ms" : "unknown";
    char line[256];
    std::snprintf(line, sizeof line, "weak language on pinned %.*s: langp=%.2f, Silero %s -> %s",
                  static_cast<int>(pinnedLanguage.size()), pinnedLanguage.data(), langp, speech.c_str(),
                  held ? "held: no speech under the pinned language"
                       : "delivered: speech in the pinned language");
    return line;
}

} // namespace marlet::WeakLanguageGate
