#include "accessibility/AXText.hpp"

#include "accessibility/AXTypedRead.hpp"
#include "accessibility/AccessibilityGrant.hpp"
#include "accessibility/ComposeStageAnswer.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <limits>

namespace marlet {
namespace {

using platform::AXError;
using platform::AXRange;
using platform::AXValue;

platform::Accessibility& accessibility() {
    return platform::Desktop::current().accessibility();
}

std::optional<std::string> textAttribute(const AXText::Element& element, std::string_view name) {
    return AXTypedRead::attribute<std::string>(element, name);
}

bool isNullRect(const platform::Rect& rect) {
    return std::isinf(rect.origin.x) || std::isinf(rect.origin.y);
}

bool isInfiniteRect(const platform::Rect& rect) {
    constexpr double largest = std::numeric_limits<double>::max();
    return rect.size.width >= largest || rect.size.height >= largest;
}

} // namespace

AXText::AppFocus AXText::focusedElementOfApp(int pid) {
    if (!AccessibilityGrant::isTrustedCached()) {
        return AppFocus{std::nullopt, platform::code(AXError::apiDisabled)};
    }
    Element app = accessibility().applicationElement(pid);
    accessibility().setMessagingTimeout(app, appElementTimeout);
    MainStallWatch::noteMainThreadActivity("AX: asking the focus owner for the field");
    auto value = accessibility().copyAttributeValue(app, "AXFocusedUIElement");
    MainStallWatch::clearMainThreadActivity();
    if (!value) {
        return AppFocus{std::nullopt, platform::code(value.error())};
    }
    const Element* element = value->get<Element>();
    return AppFocus{element ? std::optional(*element) : std::nullopt, 0};
}

std::optional<AXText::Element> AXText::systemWideFocusedElement(const AXCallSite&) {
    MainStallWatch::noteMainThreadActivity("AX: asking for the focused field");
    std::optional<Element> focused;
    if (AccessibilityGrant::isTrustedCached()) {
        auto value =
            accessibility().copyAttributeValue(accessibility().systemWideElement(), "AXFocusedUIElement");
        if (value) {
            if (const Element* element = value->get<Element>()) {
                focused = *element;
            }
        }
    }
    MainStallWatch::clearMainThreadActivity();
    return focused;
}

std::optional<AXValue> AXText::copyAttribute(const Element& element, std::string_view name) {
    auto value = accessibility().copyAttributeValue(element, name);
    return value ? std::optional(*value) : std::nullopt;
}

std::string AXText::role(const Element& element) {
    return textAttribute(element, "AXRole").value_or("?");
}

bool AXText::isSecureField(const Element& element) {
    if (ComposeStageAnswer::stage()) {
        return false;
    }
    for (std::string_view name : {"AXRole", "AXSubrole"}) {
        if (textAttribute(element, name) == "AXSecureTextField") {
            return true;
        }
    }
    return false;
}

bool AXText::isEditable(const Element& element) {
    if (ComposeStageAnswer::stage()) {
        return true;
    }
    auto editable = AXTypedRead::attribute<bool>(element, "AXIsEditable");
    return editable ? *editable : AXTypedRead::isSettable(element, "AXSelectedTextRange");
}

std::optional<std::string> AXText::readValue(const Element& element) {
    if (auto stage = ComposeStageAnswer::stage()) {
        return stage->text();
    }
    return textAttribute(element, "AXValue");
}

std::optional<AXRange> AXText::selectedRange(const Element& element) {
    if (auto stage = ComposeStageAnswer::stage()) {
        return AXRange{stage->caretUTF16(), 0};
    }
    return AXTypedRead::attribute<AXRange>(element, "AXSelectedTextRange");
}

std::int32_t AXText::setSelectedRangeStatus(const Element& element, std::int64_t location,
                                            std::int64_t length) {
    if (auto stage = ComposeStageAnswer::stage()) {
        stage->setCaretUTF16(location);
        return 0;
    }
    return platform::code(accessibility().setAttributeValue(element, "AXSelectedTextRange",
                                                            AXValue(AXRange{location, length})));
}

bool AXText::setSelectedRange(const Element& element, std::int64_t location, std::int64_t length) {
    return setSelectedRangeStatus(element, location, length) == 0;
}

std::optional<std::string> AXText::readSelectedText(const Element& element) {
    if (ComposeStageAnswer::stage()) {
        return std::nullopt;
    }
    return textAttribute(element, "AXSelectedText");
}

std::optional<std::string> AXText::readPlaceholder(const Element& element,
                                                   const std::optional<std::string>& expected,
                                                   const PlaceholderReport& report) {
    if (ComposeStageAnswer::stage()) {
        if (report) {
            report(0, "virtual-stage", -1, false);
        }
        return std::nullopt;
    }
    auto value = accessibility().copyAttributeValue(element, "AXPlaceholderValue");
    const std::string* text = value ? value->get<std::string>() : nullptr;
    if (report) {
        std::string_view kind = !value ? "nil" : text ? "string" : "other";
        auto length = text ? static_cast<std::int64_t>(platform::Text::utf16Length(*text)) : -1;
        bool equals = text && !text->empty() && expected && *expected == *text;
        report(value ? 0 : platform::code(value.error()), kind, length, equals);
    }
    return text ? std::optional(*text) : std::nullopt;
}

bool AXText::isTerminalTextArea(const Element& element) {
    if (auto stage = ComposeStageAnswer::stage()) {
        return stage->virtualTerminalInput;
    }
    auto classes = AXTypedRead::attribute<std::vector<std::string>>(element, "AXDOMClassList");
    return classes && std::ranges::find(*classes, "xterm-helper-textarea") != classes->end();
}

std::optional<int> AXText::pid(const Element& element) {
    auto owner = accessibility().pid(element);
    return owner ? std::optional(*owner) : std::nullopt;
}

std::optional<platform::Rect> AXText::boundsForRange(const Element& element, std::int64_t location,
                                                     std::int64_t length) {
    auto rect = AXTypedRead::parameterized<platform::Rect>(element, "AXBoundsForRange",
                                                           AXValue(AXRange{location, length}));
    if (!rect || !std::isfinite(rect->size.width) || !std::isfinite(rect->size.height) || isNullRect(*rect) ||
        isInfiniteRect(*rect)) {
        return std::nullopt;
    }
    return *rect;
}

std::string AXText::writabilitySummary(const Element& element) {
    auto answer = [&](std::string_view name) {
        return AXTypedRead::isSettable(element, name) ? "yes" : "no";
    };
    return std::string("write: value ") + answer("AXValue") + ", selected text " + answer("AXSelectedText") +
           ", range " + answer("AXSelectedTextRange");
}

bool AXText::canWriteText(const Element& element) {
    if (isSecureField(element)) {
        return false;
    }
    return AXTypedRead::isSettable(element, "AXValue") || AXTypedRead::isSettable(element, "AXSelectedText");
}

} // namespace marlet
