/*
 * Fills a BrowserContextExtractor with functions that read accessibility attributes, so the walk
 * itself makes no platform calls of its own. A missing attribute, or one of an unexpected type,
 * turns into an empty string, false, an empty list or no value instead of an error. The walk can
 * thus carry on past nodes that lack an attribute.
 */
#include "ai/AXTextHarvester.hpp"

#include "platform/desktop/Accessibility.hpp"
#include "platform/runtime/Clock.hpp"

namespace marlet::AXTextHarvester {
namespace {

std::optional<std::string> stringAttribute(platform::Accessibility& accessibility,
                                           const platform::AXElement& element, std::string_view attribute) {
    auto value = accessibility.copyAttributeValue(element, attribute);
    const auto* text = value ? value->get<std::string>() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

} // namespace

BrowserContextExtractor<platform::AXElement> browserNodeSource(platform::Accessibility& accessibility) {
    // The functions copy this pointer, not the object, so accessibility must outlive the returned
    // source.
    auto* ax = &accessibility;
    BrowserContextExtractor<platform::AXElement> source;
    source.info = [ax](const platform::AXElement& element) {
        BrowserContextNodeInfo info;
        info.role = stringAttribute(*ax, element, "AXRole").value_or("");
        info.subrole = stringAttribute(*ax, element, "AXSubrole").value_or("");
        auto hidden = ax->copyAttributeValue(element, "AXHidden");
        // get gives a pointer that is null for another type, so the value is read only once the
        // type is known.
        info.hidden = hidden && hidden->get<bool>() && *hidden->get<bool>();
        info.secure = info.role == "AXSecureTextField" || info.subrole == "AXSecureTextField";
        return info;
    };
    source.children = [ax](const platform::AXElement& element) {
        auto value = ax->copyAttributeValue(element, "AXChildren");
        const auto* list = value ? value->get<std::vector<platform::AXElement>>() : nullptr;
        return list ? *list : std::vector<platform::AXElement>{};
    };
    source.text = [ax](const platform::AXElement& element) -> std::optional<std::string> {
        // The first attribute that isn't blank wins, so a blank AXValue doesn't hide a usable
        // AXTitle.
        for (const char* attribute : {"AXValue", "AXTitle", "AXDescription"}) {
            auto value = stringAttribute(*ax, element, attribute);
            if (value && !platform::Text::trimmed(*value).empty()) {
                return value;
            }
        }
        return std::nullopt;
    };
    source.documentTitle = [ax](const platform::AXElement& element) -> std::optional<std::string> {
        if (auto title = stringAttribute(*ax, element, "AXTitle")) {
            return title;
        }
        return stringAttribute(*ax, element, "AXDescription");
    };
    // extract adds its time budget to this reading, so both must use the same unit.
    source.now = [] { return platform::Clock::active().uptime(); };
    return source;
}

} // namespace marlet::AXTextHarvester
