#pragma once

#include "delivery/NativeLiveTypingTargeting.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace marlet {

class OnboardingDictationTrial;

// The practice text as live typing's field: it appends what live typing types while its attempt is
// the practice's current one and the key is still down; from the release, a reset or a new attempt
// on it refuses every write and reports itself unfocused. It reads nothing over accessibility.
class TrialLiveTypingTarget final : public NativeLiveTypingTargeting {
public:
    static constexpr std::string_view name = "Marlet onboarding trial";

    // `prefix`: the practice text as the attempt found it, with its separator.
    TrialLiveTypingTarget(std::weak_ptr<OnboardingDictationTrial> owner, std::uint64_t token,
                          std::string prefix);

    const std::string& appName() const override { return appName_; }
    const std::string& diagnosticRole() const override { return role_; }
    const std::optional<FieldSnapshot>& before() const override { return before_; }
    std::optional<FieldSnapshot> paragraphBase() const override { return before_; }
    bool secureInputBlocks() const override { return false; }
    bool readsThroughAccessibility() const override { return false; }
    bool multilineNeedsFollowingText() const override { return false; }
    bool requiresVerifiedDelivery() const override { return false; }
    void noteRepresentationRefusal(NativeLiveTypingDiagnosticPhase) override {}
    std::optional<std::string> readFieldValue() override;
    bool isStillFocused() override;
    std::optional<FieldSnapshot> readSnapshot() override;
    // Line breaks are written like any other text.
    bool typeText(std::string_view text, bool disarmKeyWatchdog) override;
    // Verified against the prefix and what was typed before; the completion runs before it returns.
    void pasteMultiline(std::string text, std::string typedBefore, PasteCompletion completion) override;
    bool frameContains(double, double) override { return false; }
    bool beginParagraphProof(const std::optional<FieldSnapshot>&) override { return false; }
    std::shared_ptr<NativeLiveTypingTargeting> findRecreatedField(std::string_view) override {
        return nullptr;
    }
    std::optional<std::string> windowTitle() override { return std::nullopt; }
    NativeLiveTypingFocusStanding focusStanding(std::string_view) override;
    bool frontmostIsTarget() const override { return true; }
    bool elementIsFocused() override { return isStillFocused(); }
    bool carriesSpaces() const override { return false; }

private:
    std::shared_ptr<OnboardingDictationTrial> writableOwner() const;

    std::weak_ptr<OnboardingDictationTrial> owner_;
    std::uint64_t token_;
    std::string prefix_;
    std::string appName_{name};
    std::string role_ = "?";
    std::optional<FieldSnapshot> before_;
};

} // namespace marlet
