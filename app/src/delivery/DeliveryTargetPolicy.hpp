#pragma once

#include "delivery/DeliveryFocusRead.hpp"
#include "delivery/DeliveryTargetVerdict.hpp"
#include "delivery/DeliveryWindowEditors.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace marlet {

// The pure decisions of the delivery target check: a focus read to a verdict or a candidate, the
// verdict of both reads and the page walk, and what the caller is to do with the text.
namespace DeliveryTargetPolicy {

// A read either decides or names a candidate (possibly no field) that the second phase decides.
struct Look {
    std::optional<DeliveryTargetVerdict> decided; // none: a candidate
    bool operator==(const Look&) const = default;
    bool isCandidate() const { return !decided; }
};

enum class Action { type, keepInHistory };

inline constexpr std::string_view noFieldNoTypingKey = "dictationNoFieldNoTyping";

inline constexpr std::array<std::string_view, 4> textRoles{"AXTextField", "AXTextArea", "AXComboBox",
                                                           "AXSearchField"};
// The roles a non-editable focus inside web content can have.
inline constexpr std::array<std::string_view, 10> webRoles{
    "AXWebArea",     "AXScrollArea",  "AXList",       "AXButton", "AXCheckBox",
    "AXRadioButton", "AXPopUpButton", "AXMenuButton", "AXLink",   "AXDisclosureTriangle"};

bool isTextRole(std::string_view role);
bool isWebRole(std::string_view role);

Look look(const DeliveryFocusRead& read);
DeliveryTargetVerdict verdict(const DeliveryFocusRead& first, const std::optional<DeliveryFocusRead>& second,
                              const std::optional<DeliveryWindowEditors>& pageInputs, bool browser);
// The top web document of a browser holds the focus.
bool isBrowserPage(const DeliveryFocusRead& read, bool browser);
Action action(DeliveryTargetVerdict verdict, bool noFieldNoTyping, bool historyEnabled);

// The stored switch; on when unset or not a Boolean. Read on every call.
bool isNoFieldNoTypingEnabled();

} // namespace DeliveryTargetPolicy
} // namespace marlet
