#include "accessibility/AXText.hpp"

#include "platform/desktop/Desktop.hpp"

namespace marlet {

std::optional<AXText::Element> AXText::focusedElement(const AXCallSite&) {
    auto& desktop = platform::Desktop::current();
    auto frontmost = desktop.workspace().frontmostApplication();
    if (!frontmost) {
        return std::nullopt;
    }
    Element application = desktop.accessibility().applicationElement(frontmost->pid);
    application.setMessagingTimeout(appElementTimeout);
    auto value = copyAttribute(application, "AXFocusedUIElement");
    const Element* element = value ? value->get<Element>() : nullptr;
    if (!element || element->isNull()) {
        return std::nullopt;
    }
    element->setMessagingTimeout(focusedElementTimeout);
    return *element;
}

std::optional<platform::AXValue> AXText::copyAttribute(const Element& element, std::string_view name) {
    auto value = platform::Desktop::current().accessibility().copyAttributeValue(element, name);
    if (!value) {
        return std::nullopt;
    }
    return *value;
}

} // namespace marlet
