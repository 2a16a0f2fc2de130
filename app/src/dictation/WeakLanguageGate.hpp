#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Holds a final whose language Whisper barely recognised: under a pinned language unless Silero
// hears real speech, without one unless the code-switching recovery repaired the answer.
namespace WeakLanguageGate {

inline constexpr double weakLangp = 0.70;
inline constexpr std::int64_t speechFloorMs = 500;
inline constexpr double budgetSeconds = 3.0;

struct Witness {
    std::optional<std::int64_t> speechMs;
    bool operator==(const Witness&) const = default;
};

bool isWeak(std::optional<double> langp);
// The length guard's Silero speech when it has one; else `measure` over the whole file with a
// deadline 3 s from now (none when it fails or misses it).
Witness
witness(std::string_view wav, std::optional<std::int64_t> guardSileroMs,
        const std::function<std::optional<std::int64_t>(std::string_view wav, double deadline)>& measure);
bool holds(std::optional<double> langp, const std::optional<std::string>& pinnedLanguage, bool repetitionLoop,
           const std::optional<Witness>& witness, bool repaired);
std::string logLine(std::string_view pinnedLanguage, double langp, std::optional<std::int64_t> speechMs,
                    bool held);

} // namespace WeakLanguageGate
} // namespace marlet
