#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The two situations in which a correction should not be written: the field showed no value when
// probed for the word being typed, or the focus the switcher believes in belongs to another process
// than the frontmost application. Shadow only: the caller logs what it would have stopped and goes on.
// Held by the switcher, on the main thread.
class LayoutFieldGuard {
public:
    enum class Refusal { noValue, foreignFocus };

    // The accessibility probe found the field without a value while `word` was typed, `wordsTyped`
    // words into the session; replaces the earlier mark.
    void markProbedWithoutValue(std::string_view word, std::int64_t wordsTyped);
    // The word about to be corrected is the one the probe marked (or ended right after it).
    bool probeHit(std::string_view word, std::int64_t wordsTyped) const;
    // In order: `noValue` on a probe hit, `foreignFocus` when both process ids are known and differ;
    // none at all in an application whose delivery is known to be unreliable.
    static std::vector<Refusal> refusals(bool probeHit, std::optional<std::int32_t> cachedPID,
                                         std::optional<std::int32_t> frontmostPID, bool deliveryUnreliable);

private:
    std::string probedWord_;
    std::int64_t probedAtWords_ = 0;
};

} // namespace marlet
