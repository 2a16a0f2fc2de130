#pragma once

#include "layout/LayoutSwitcherRecords.hpp"
#include "layout/ShadowEvidenceV2.hpp"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutTypingState;
class LayoutWordData;

// The shadow decision model: fed every typed key, it gives its own verdict next to each live flip
// and boundary decision and logs whether it agrees. Nothing acts on it. Main thread.
class ShadowCoreV2 {
public:
    static constexpr std::size_t keysKept = 128;

    // The one shadow core when MARLET_V2_SHADOW is "1" or the setting "layoutV2Shadow" is true,
    // decided once per process; none otherwise.
    static ShadowCoreV2* shared();

    void observe(std::optional<std::int64_t> keyCode, std::string_view text,
                 std::optional<std::string> deliveredBy);
    void erase();
    EvidenceModelV2 evidence(std::string_view word, std::optional<std::string> boundary,
                             LayoutSwitcherRecords::BufStart start, const LayoutTypingState& typing) const;
    void shadowLive(const EvidenceModelV2& evidence, bool flipped, const LayoutWordData& words) const;
    void shadowBoundary(const EvidenceModelV2& evidence, bool converted, const LayoutWordData& words) const;

    const std::deque<KeyEvidenceV2>& observed() const { return observed_; }
    std::int64_t erased() const { return erased_; }

private:
    void startWord();
    void compare(const EvidenceModelV2& evidence, bool old, std::string_view tag,
                 const LayoutWordData& words) const;

    std::deque<KeyEvidenceV2> observed_;
    std::int64_t erased_ = 0;
    bool wordClosed_ = false;
};

} // namespace marlet
