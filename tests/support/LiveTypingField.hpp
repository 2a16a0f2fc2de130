#pragma once

#include "delivery/NativeLiveTypingTargeting.hpp"
#include "platform/foundation/Text.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// A field of another application as live typing sees it: it takes typed lines at its caret (the end
// of `value`, with `after` to its right) while it is focused, pastes multiline batches as told, and
// keeps what it was asked.
class LiveTypingField final : public NativeLiveTypingTargeting {
public:
    using Snapshot = DeliveryRepair::FieldSnapshot;

    std::string value;
    std::string after;
    bool focused = true;
    bool spaces = false;
    bool insideFrame = false; // every click lands in the field
    std::optional<std::string> title = "Untitled";
    NativeLiveTypingFocusStanding standing = NativeLiveTypingFocusStanding::inField;
    std::function<void()> onFocusStanding;
    std::shared_ptr<NativeLiveTypingTargeting> recreated;
    int recreatedSearches = 0;
    std::optional<Snapshot> armedOn = Snapshot{"", 0, 0, std::nullopt};
    bool acceptsTyping = true;
    bool verifiedDelivery = false;
    std::vector<std::string> packets;
    std::vector<std::string> pasted;
    std::optional<NativeLiveTypingPasteOutcome> pasteOutcome; // none: the completion waits
    PasteCompletion pendingPaste;

    const std::string& appName() const override { return appName_; }
    const std::string& diagnosticRole() const override { return role_; }
    const std::optional<Snapshot>& before() const override { return armedOn; }
    std::optional<Snapshot> paragraphBase() const override { return armedOn; }
    bool secureInputBlocks() const override { return false; }
    bool readsThroughAccessibility() const override { return true; }
    bool multilineNeedsFollowingText() const override { return false; }
    bool requiresVerifiedDelivery() const override { return verifiedDelivery; }
    void noteRepresentationRefusal(NativeLiveTypingDiagnosticPhase) override {}
    std::optional<std::string> readFieldValue() override { return value + after; }
    bool isStillFocused() override { return focused; }
    std::optional<Snapshot> readSnapshot() override {
        return Snapshot{value + after, static_cast<std::int64_t>(platform::Text::utf16Length(value)), 0,
                        std::nullopt};
    }
    bool typeText(std::string_view text, bool) override {
        if (!focused || !acceptsTyping) {
            return false;
        }
        packets.emplace_back(text);
        value += text;
        return true;
    }
    void pasteMultiline(std::string text, std::string, PasteCompletion completion) override {
        pasted.push_back(text);
        if (!pasteOutcome) {
            pendingPaste = std::move(completion);
            return;
        }
        if (*pasteOutcome == NativeLiveTypingPasteOutcome::inserted) {
            value += text;
        }
        completion(*pasteOutcome);
    }
    bool frameContains(double, double) override { return insideFrame; }
    bool beginParagraphProof(const std::optional<Snapshot>&) override { return true; }
    std::shared_ptr<NativeLiveTypingTargeting> findRecreatedField(std::string_view) override {
        ++recreatedSearches;
        return recreated;
    }
    std::optional<std::string> windowTitle() override { return title; }
    NativeLiveTypingFocusStanding focusStanding(std::string_view) override {
        if (onFocusStanding) {
            onFocusStanding();
        }
        return standing;
    }
    bool frontmostIsTarget() const override { return focused; }
    bool elementIsFocused() override { return focused; }
    bool carriesSpaces() const override { return spaces; }

private:
    std::string appName_ = "Editor";
    std::string role_ = "AXTextArea";
};

} // namespace marlet::testing
