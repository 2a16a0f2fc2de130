#pragma once

#include "keyexit/DeliveryRepair.hpp"
#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/RunningApplication.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

// The field live typing writes into: an element of another application, captured from the focus with
// its reading at that moment.
// Least body: only the capture, the field reads and the strict focus test that the dictation focus
// request and its proofs use; typing, pastes and the rest of live typing's questions come with live
// typing, and so does the cross-check of the value with the field's declared length.
class NativeLiveTypingTarget {
public:
    static constexpr float captureTimeout = 0.6f;

    NativeLiveTypingTarget(platform::AXElement element, std::int32_t pid, std::string appName);

    // None when the element belongs to another process, is not editable or is a secure field.
    static std::shared_ptr<NativeLiveTypingTarget> capture(const platform::AXElement& element,
                                                           const platform::RunningApplication& app);

    const platform::AXElement& element() const { return element_; }
    std::int32_t pid() const { return pid_; }
    const std::string& appName() const { return appName_; }
    const std::string& diagnosticRole() const { return diagnosticRole_; }
    // The field as it was read at capture.
    const std::optional<DeliveryRepair::FieldSnapshot>& before() const { return before_; }

    std::optional<std::string> readFieldValue() const { return readFieldValue(element_); }
    static std::optional<std::string> readFieldValue(const platform::AXElement& element);
    std::optional<DeliveryRepair::FieldSnapshot> readSnapshot() const;
    // The frontmost application is the target's, synthetic writes are allowed, and its focused element
    // is this one.
    bool isStillFocused() const;

private:
    platform::AXElement element_;
    std::int32_t pid_;
    std::string appName_;
    std::string diagnosticRole_;
    std::optional<DeliveryRepair::FieldSnapshot> before_;
};

} // namespace marlet
