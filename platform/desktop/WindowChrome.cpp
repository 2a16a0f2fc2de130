#include "platform/desktop/WindowChrome.hpp"

#include <cstdio>

namespace marlet::platform {
namespace {

const char* name(ToolbarStyle style) {
    switch (style) {
    case ToolbarStyle::automatic:
        return "automatic";
    case ToolbarStyle::expanded:
        return "expanded";
    case ToolbarStyle::preference:
        return "preference";
    case ToolbarStyle::unified:
        return "unified";
    case ToolbarStyle::unifiedCompact:
        return "unifiedCompact";
    }
    return "automatic";
}

const char* name(TitlebarSeparatorStyle style) {
    switch (style) {
    case TitlebarSeparatorStyle::automatic:
        return "automatic";
    case TitlebarSeparatorStyle::none:
        return "none";
    case TitlebarSeparatorStyle::line:
        return "line";
    case TitlebarSeparatorStyle::shadow:
        return "shadow";
    }
    return "automatic";
}

const char* name(WindowButton button) {
    switch (button) {
    case WindowButton::close:
        return "close";
    case WindowButton::miniaturize:
        return "miniaturize";
    case WindowButton::zoom:
        return "zoom";
    }
    return "close";
}

std::string rect(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g, %g)", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return text;
}

} // namespace

std::optional<Rect> WindowChrome::buttonFrame(WindowButton button, Size windowSize) const {
    if (!has(WindowStyle::titled)) {
        return std::nullopt;
    }
    const double x = firstButtonX + static_cast<double>(index(button)) * (buttonSize.width + buttonGap);
    const double y = windowSize.height - titleBarHeight / 2 - buttonSize.height / 2;
    return Rect{{x, y}, buttonSize};
}

Rect WindowChrome::frameRect(Rect content) const {
    if (!has(WindowStyle::titled) || has(WindowStyle::fullSizeContentView)) {
        return content;
    }
    return {content.origin, {content.size.width, content.size.height + titleBarHeight}};
}

std::string WindowChrome::dump(Size windowSize) const {
    std::string line = "style=";
    const std::pair<std::uint64_t, const char*> bits[] = {
        {WindowStyle::titled, "titled"},
        {WindowStyle::closable, "closable"},
        {WindowStyle::miniaturizable, "miniaturizable"},
        {WindowStyle::resizable, "resizable"},
        {WindowStyle::fullSizeContentView, "fullSizeContentView"}};
    bool first = true;
    for (const auto& [bit, word] : bits) {
        if (has(bit)) {
            line += (first ? "" : ",") + std::string(word);
            first = false;
        }
    }
    if (first) {
        line += "borderless";
    }
    if (!has(WindowStyle::titled)) {
        return line;
    }
    if (titleBar_.toolbarIdentifier) {
        line += " toolbar=\"" + *titleBar_.toolbarIdentifier + "\"";
    }
    line += std::string(" toolbarStyle=") + name(titleBar_.toolbarStyle);
    line += std::string(" separator=") + name(titleBar_.separator);
    if (titleBar_.transparent) {
        line += " transparent";
    }
    if (titleBar_.titleHidden) {
        line += " titleHidden";
    }
    for (WindowButton button : {WindowButton::close, WindowButton::miniaturize, WindowButton::zoom}) {
        line += std::string(" ") + name(button) + "=" +
                (isButtonHidden(button) ? std::string("hidden") : rect(*buttonFrame(button, windowSize)));
    }
    return line;
}

} // namespace marlet::platform
