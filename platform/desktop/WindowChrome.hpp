#pragma once

#include "platform/desktop/Geometry.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace marlet::platform {

// What a window's frame is made of, as the platform's style mask bits.
namespace WindowStyle {
constexpr std::uint64_t titled = 1 << 0;
constexpr std::uint64_t closable = 1 << 1;
constexpr std::uint64_t miniaturizable = 1 << 2;
constexpr std::uint64_t resizable = 1 << 3;
// The content reaches under the title bar: the content rectangle is the whole frame.
constexpr std::uint64_t fullSizeContentView = 1 << 15;
} // namespace WindowStyle

// The three buttons at the leading end of a title bar.
enum class WindowButton { close, miniaturize, zoom };

enum class ToolbarStyle { automatic, expanded, preference, unified, unifiedCompact };
enum class TitlebarSeparatorStyle { automatic, none, line, shadow };

// How a titled window's title bar looks.
struct TitleBar {
    // An empty toolbar with this identifier; none: no toolbar.
    std::optional<std::string> toolbarIdentifier;
    ToolbarStyle toolbarStyle = ToolbarStyle::automatic;
    TitlebarSeparatorStyle separator = TitlebarSeparatorStyle::automatic;
    bool transparent = false;
    bool titleHidden = false;
    bool operator==(const TitleBar&) const = default;
};

// The title bar of a window: its look, and its buttons with their frames in window coordinates
// (bottom-left origin). Only a titled window has one; its buttons sit in the top 28 points,
// 14 × 16 each, the first 7 points in and each 6 after the one before, whatever the look.
class WindowChrome {
public:
    static constexpr double titleBarHeight = 28;
    static constexpr Size buttonSize{14, 16};
    static constexpr double firstButtonX = 7;
    static constexpr double buttonGap = 6;

    explicit WindowChrome(std::uint64_t styleMask) : styleMask_(styleMask) {}

    std::uint64_t styleMask() const { return styleMask_; }
    bool has(std::uint64_t bit) const { return (styleMask_ & bit) != 0; }

    // None for a window without a title bar.
    std::optional<Rect> buttonFrame(WindowButton button, Size windowSize) const;
    bool isButtonHidden(WindowButton button) const { return hidden_[index(button)]; }
    void setButtonHidden(WindowButton button, bool hidden) { hidden_[index(button)] = hidden; }

    const TitleBar& titleBar() const { return titleBar_; }
    void setTitleBar(TitleBar look) { titleBar_ = std::move(look); }

    // The frame a content rectangle of this size needs: the same, unless a titled window keeps its
    // content below the title bar.
    Rect frameRect(Rect content) const;
    // The content rectangle of a frame: the frame less its title bar where the content stays below it.
    Rect contentRect(Rect frame) const;

    // One line for a test: the style, the look and each button ("zoom=hidden" or its frame).
    std::string dump(Size windowSize) const;

private:
    static std::size_t index(WindowButton button) { return static_cast<std::size_t>(button); }

    std::uint64_t styleMask_;
    std::array<bool, 3> hidden_{};
    TitleBar titleBar_;
};

} // namespace marlet::platform
