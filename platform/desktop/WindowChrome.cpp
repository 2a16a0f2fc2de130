/*
 * Works out where title bar buttons sit, converts between frame and content rectangles, and writes
 * the title bar as one line of text. The window's size comes in with each call and is not kept
 * here, so a resize needs no update. The titled bit decides most of it: without it there are no
 * button frames, both conversions hand back their input, and the dump ends after the style.
 */
#include "platform/desktop/WindowChrome.hpp"

#include "platform/foundation/RawValues.hpp"

#include <algorithm>
#include <cstdio>

namespace marlet::platform {
namespace {

constexpr RawValues<ToolbarStyle, 5> toolbarStyles{{{
    {ToolbarStyle::automatic, "automatic"},
    {ToolbarStyle::expanded, "expanded"},
    {ToolbarStyle::preference, "preference"},
    {ToolbarStyle::unified, "unified"},
    {ToolbarStyle::unifiedCompact, "unifiedCompact"},
}}};

constexpr RawValues<TitlebarSeparatorStyle, 4> separatorStyles{{{
    {TitlebarSeparatorStyle::automatic, "automatic"},
    {TitlebarSeparatorStyle::none, "none"},
    {TitlebarSeparatorStyle::line, "line"},
    {TitlebarSeparatorStyle::shadow, "shadow"},
}}};

constexpr RawValues<WindowButton, 3> buttons{{{
    {WindowButton::close, "close"},
    {WindowButton::miniaturize, "miniaturize"},
    {WindowButton::zoom, "zoom"},
}}};

// %g drops trailing zeros, so whole points print bare, as in "(7, 298, 14, 16)".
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
    // The enum's order is the order on screen: close at 7, miniaturize at 7 + 20 = 27, zoom at 7 +
    // 40 = 47.
    const double x = firstButtonX + static_cast<double>(index(button)) * (buttonSize.width + buttonGap);
    // Centres the button in the bar, measured from the bottom edge: a height of 320 gives 320 - 14
    // - 8 = 298.
    const double y = windowSize.height - titleBarHeight / 2 - buttonSize.height / 2;
    return Rect{{x, y}, buttonSize};
}

Rect WindowChrome::frameRect(Rect content) const {
    if (!has(WindowStyle::titled) || has(WindowStyle::fullSizeContentView)) {
        return content;
    }
    // The origin is the bottom-left corner, so added height alone puts the bar on top: content 292
    // high needs a frame of 320.
    return {content.origin, {content.size.width, content.size.height + titleBarHeight}};
}

Rect WindowChrome::contentRect(Rect frame) const {
    if (!has(WindowStyle::titled) || has(WindowStyle::fullSizeContentView)) {
        return frame;
    }
    // A frame lower than the bar gets height 0, not a negative one, so frameRect does not undo
    // this below 28.
    return {frame.origin, {frame.size.width, std::max(0.0, frame.size.height - titleBarHeight)}};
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
    // Still true only when none of the five bits listed above is set.
    if (first) {
        line += "borderless";
    }
    if (!has(WindowStyle::titled)) {
        return line;
    }
    if (titleBar_.toolbarIdentifier) {
        line += " toolbar=\"" + *titleBar_.toolbarIdentifier + "\"";
    }
    line += " toolbarStyle=" + std::string(toolbarStyles.rawValue(titleBar_.toolbarStyle));
    line += " separator=" + std::string(separatorStyles.rawValue(titleBar_.separator));
    if (titleBar_.transparent) {
        line += " transparent";
    }
    if (titleBar_.titleHidden) {
        line += " titleHidden";
    }
    for (WindowButton button : {WindowButton::close, WindowButton::miniaturize, WindowButton::zoom}) {
        // Untitled windows have returned by now, so buttonFrame has a value to dereference.
        line += " " + std::string(buttons.rawValue(button)) + "=" +
                (isButtonHidden(button) ? std::string("hidden") : rect(*buttonFrame(button, windowSize)));
    }
    return line;
}

} // namespace marlet::platform
