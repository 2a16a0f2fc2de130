#pragma once

#include "delivery/NativeLiveTypingFormattingBaseline.hpp"
#include "delivery/NativeLiveTypingFormattingProjection.hpp"
#include "delivery/NativeLiveTypingTargeting.hpp"
#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/RunningApplication.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The field of another application that live typing writes into, captured from the focus when a
// dictation starts, with its reading at that moment. Every answer comes from the accessibility
// interface and a failed read gives the negative answer. Main thread, apart from the capture by the
// dictation focus request.
class NativeLiveTypingTarget final : public NativeLiveTypingTargeting,
                                     public std::enable_shared_from_this<NativeLiveTypingTarget> {
public:
    using Element = platform::AXElement;
    using FocusedElementOf = std::function<std::optional<Element>(std::int32_t pid)>;

    static constexpr float captureTimeout = 0.6f;
    static constexpr std::size_t laterDictationFieldsKept = 8;

    NativeLiveTypingTarget(Element element, std::int32_t pid, std::string appName,
                           std::optional<std::string> bundleIdentifier,
                           std::optional<std::string> bundlePath);

    // The focused element of the frontmost application; a refusal is logged.
    static std::shared_ptr<NativeLiveTypingTarget> capture();
    // The element of `app`, without a log line: none when it belongs to another process, is not
    // editable or is a secure field.
    static std::shared_ptr<NativeLiveTypingTarget> capture(const Element& element,
                                                           const platform::RunningApplication& app);
    // The complete text of an element's field: its value cross-checked with its declared length.
    static std::optional<std::string> readValueOf(const Element& element);
    // Whether `element` of process `pid` is the focused element of the frontmost process.
    static bool elementFocused(std::int32_t pid, std::optional<std::int32_t> frontmostPID,
                               const Element& element, const FocusedElementOf& focusedElementOf);

    const Element& element() const { return element_; }
    std::int32_t pid() const { return pid_; }
    const NativeLiveTypingParagraphProof& paragraphProof() const { return paragraphProof_; }
    const NativeLiveTypingFormattingBaseline& formattingBaseline() const { return formattingBaseline_; }
    const std::vector<Element>& fieldsOfLaterDictations() const { return fieldsOfLaterDictations_; }

    const std::string& appName() const override { return appName_; }
    const std::string& diagnosticRole() const override { return diagnosticRole_; }
    const std::optional<FieldSnapshot>& before() const override { return before_; }
    std::optional<FieldSnapshot> paragraphBase() const override;
    bool secureInputBlocks() const override;
    bool readsThroughAccessibility() const override { return true; }
    bool multilineNeedsFollowingText() const override { return multilineNeedsFollowingText_; }
    bool requiresVerifiedDelivery() const override { return requiresVerifiedDelivery_; }
    void noteRepresentationRefusal(NativeLiveTypingDiagnosticPhase) override {}
    std::optional<std::string> readFieldValue() override;
    bool isStillFocused() override;
    std::optional<FieldSnapshot> readSnapshot() override;
    bool typeText(std::string_view text, bool disarmKeyWatchdog) override;
    void pasteMultiline(std::string text, std::string typedBefore, PasteCompletion completion) override;
    bool frameContains(double x, double y) override;
    bool beginParagraphProof(const std::optional<FieldSnapshot>& expected) override;
    std::shared_ptr<NativeLiveTypingTargeting> findRecreatedField(std::string_view typed) override;
    std::optional<std::string> windowTitle() override;
    NativeLiveTypingFocusStanding focusStanding(std::string_view typed) override;
    bool frontmostIsTarget() const override;
    bool elementIsFocused() override;
    bool carriesSpaces() const override { return carriesSpaces_; }

private:
    friend class NativeLiveTypingMultilinePaste;

    // Logs a wait reason of the recreated-field search once, while it does not change.
    void noteWait(std::string reason);
    void rememberLaterDictationField(const Element& element);

    const Element element_;
    const std::int32_t pid_;
    const std::string appName_;
    const std::string diagnosticRole_;
    const bool multilineNeedsFollowingText_;
    const bool requiresVerifiedDelivery_;
    const bool carriesSpaces_;
    const std::optional<FieldSnapshot> before_;
    NativeLiveTypingParagraphProof paragraphProof_;
    NativeLiveTypingFormattingBaseline formattingBaseline_;
    std::optional<std::string> returnWitness_;
    std::vector<Element> fieldsOfLaterDictations_;
};

// "delivery target: verdict=editable role=<role> app=<frontmost bundle or ?> path=live".
void logLiveDeliveryTarget(std::string_view role);

} // namespace marlet
