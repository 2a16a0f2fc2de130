#pragma once

#include "layout/LayoutSwitcherRecords.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutDisagreementMemory;
class LayoutLiveFlip;
class LayoutTypingState;
class LayoutWordData;

// The flip memory of the double Shift: what a manual flip teaches (a word exception, at once or on
// the second episode), what it forgets, and when it only takes back the switcher's own correction.
// Main thread.
class LayoutFlipMemory {
public:
    using LastLayoutConversion = LayoutSwitcherRecords::LastLayoutConversion;
    using Lessons = std::map<std::string, LayoutSwitcherRecords::PendingManualLesson, std::less<>>;

    static constexpr double manualFlipUndoWindow = 10;
    static constexpr double manualLessonEpisodeGap = 60;
    static constexpr double manualLessonTTL = 2'592'000;
    static constexpr std::size_t manualLessonCap = 64;

    // What one manual flip taught.
    struct ManualFlipMemory {
        enum class Kind { learned, forgot, pending, nothing };
        Kind kind = Kind::nothing;
        std::string word{};
        std::string logSuffix() const;
        bool operator==(const ManualFlipMemory&) const = default;
    };
    // What the memory reads, and what a flip back of the switcher's own correction ends.
    struct Parts {
        LayoutWordData& words;
        LayoutTypingState& typing;
        LayoutDisagreementMemory& disagreements;
        LayoutLiveFlip& live;
    };

    explicit LayoutFlipMemory(Parts parts) : parts_(parts) {}
    LayoutFlipMemory(const LayoutFlipMemory&) = delete;
    LayoutFlipMemory& operator=(const LayoutFlipMemory&) = delete;

    static std::string manualLessonKey(std::string_view word);
    // The switcher's own fresh conversion that this flip takes back, if it is one.
    std::optional<LastLayoutConversion> revertedConversion(std::string_view flipped, double at) const;
    ManualFlipMemory rememberManualFlip(const std::string& flipped, const std::string& converted,
                                        const std::optional<LastLayoutConversion>& reverted, double at,
                                        bool unlearn);
    ManualFlipMemory teachFromManualFlip(const std::string& flipped, const std::string& converted,
                                         bool unlearn, bool learnSecond, double at);

    const std::optional<LayoutSwitcherRecords::LastManualFlip>& lastManualFlip() const {
        return lastManualFlip_;
    }
    // The words flipped once, waiting for their second episode.
    const Lessons& pendingManualLessons() const { return pendingManualLessons_; }
    Lessons& pendingManualLessons() { return pendingManualLessons_; }
    void forget() {
        lastManualFlip_.reset();
        pendingManualLessons_.clear();
    }

private:
    ManualFlipMemory learnManualFlip(const std::string& sourceKey, const std::string& converted, double at);

    Parts parts_;
    std::optional<LayoutSwitcherRecords::LastManualFlip> lastManualFlip_;
    Lessons pendingManualLessons_;
};

} // namespace marlet
