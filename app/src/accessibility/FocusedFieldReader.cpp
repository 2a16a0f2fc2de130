#include "accessibility/FocusedFieldReader.hpp"

#include "accessibility/AXTypedRead.hpp"

namespace marlet {

std::optional<FocusedField> FocusedFieldReader::read(int pid, float timeout) {
    auto& accessibility = platform::Desktop::current().accessibility();
    auto app = accessibility.applicationElement(pid);
    accessibility.setMessagingTimeout(app, timeout);
    auto element = AXTypedRead::attribute<platform::AXElement>(app, "AXFocusedUIElement");
    if (!element) {
        return std::nullopt;
    }
    accessibility.setMessagingTimeout(*element, timeout);
    auto text = AXTypedRead::attribute<std::string>(*element, "AXValue");
    auto selection =
        text ? AXTypedRead::attribute<platform::AXRange>(*element, "AXSelectedTextRange") : std::nullopt;
    if (!selection) {
        return std::nullopt;
    }
    return FocusedField{*text, *selection, *element, std::nullopt};
}

} // namespace marlet
