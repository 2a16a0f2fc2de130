#pragma once

#include "platform/ui/ButtonControl.hpp"

#include <array>
#include <memory>
#include <string>

namespace marlet::platform::ui {

// One of the standard buttons at the leading end of a titled window's title bar, as a control a view
// tree hosts, so that a window without a title bar can show the platform's own: a disc in the
// platform's colour that acts like a push button (also on the click that activates its window), with
// a tooltip, an accessibility label and an identifier.
class WindowButtonControl final : public ButtonControl {
public:
    enum class Kind { close, miniaturize };
    static constexpr Size size{14, 16};

    // What the window class offers of the kind; none while the system offers none of it.
    static std::unique_ptr<WindowButtonControl> standard(Kind kind);

    Kind buttonKind() const { return kind_; }
    std::string tooltip;

    std::string_view kind() const override { return "window-button"; }
    Size intrinsicSize() const override { return size; }
    Size sizeThatFits(ProposedSize) const override { return size; }
    void draw(Canvas& canvas) override;
    void describe(DumpLine& line) const override;
    std::string textContent() const override { return {}; }

private:
    explicit WindowButtonControl(Kind kind);

    Kind kind_;
};

// Which standard window buttons the system offers, one record per platform: all of them, unless a
// test takes a kind away to play a system that gives none.
class StandardWindowButtons {
public:
    static StandardWindowButtons& current();

    bool offers(WindowButtonControl::Kind kind) const { return offered_[index(kind)]; }
    void setOffered(WindowButtonControl::Kind kind, bool offered) { offered_[index(kind)] = offered; }

private:
    static std::size_t index(WindowButtonControl::Kind kind) { return static_cast<std::size_t>(kind); }

    std::array<bool, 2> offered_{true, true};
};

} // namespace marlet::platform::ui
