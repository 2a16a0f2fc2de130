#pragma once

#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/View.hpp"
#include "presence/CursorDictationOrb.hpp"
#include "quick/QuickActionCommandBeadView.hpp"
#include "settings/OrbStyle.hpp"

#include <memory>

namespace marlet {

// The bead of the quick action bar: the orb page (light style) or the drawn drop (water style), at
// opacity 1 while the bar is expanded and 0.82 otherwise. Only a light bead animates: the orb page is
// fed 30 times a second while the bead is in a window. The controller moves one bead between the
// collapsed container and the bar, bracketing the move so that the animation runs through it. Its
// view takes no clicks. Main thread.
class QuickActionSelectionBeadView : public std::enable_shared_from_this<QuickActionSelectionBeadView> {
public:
    static constexpr double expandedOpacity = 1;
    static constexpr double collapsedOpacity = 0.82;
    static constexpr double fadeSeconds = 0.15;
    static constexpr double tickSeconds = 1.0 / 30;
    static constexpr float orbLevel = 0.2f;
    static constexpr double orbPageSide = 96;

    static std::shared_ptr<QuickActionSelectionBeadView> make(AppOrbStyle style);
    explicit QuickActionSelectionBeadView(AppOrbStyle style); // use make()
    ~QuickActionSelectionBeadView();
    QuickActionSelectionBeadView(const QuickActionSelectionBeadView&) = delete;
    QuickActionSelectionBeadView& operator=(const QuickActionSelectionBeadView&) = delete;

    void setStyle(AppOrbStyle style);
    void setExpanded(bool expanded);
    void beginReparenting();
    void endReparenting();
    void startAnimating();
    void stopAnimating();

    // What the bead shows, filling the frame it is given; the orb page reaches out to 96 pt around it.
    platform::ui::View view();

    AppOrbStyle style() const { return style_; }
    bool expanded() const { return expanded_; }
    bool isAnimating() const { return animationTimer_ != nullptr; }
    bool isInWindow() const { return windows_ > 0; }
    // The drop's opacity as last asked for, and how long its fade to it takes.
    double dropOpacity() const { return dropOpacity_.get(); }
    double dropFade() const { return dropFade_; }
    // The style as views read it (they follow its changes).
    AppOrbStyle shownStyle() const { return shownStyle_.get(); }
    const CursorDictationOrbView& orb() const { return orb_; }
    // Replaceable: where the drop's still image comes from.
    QuickActionCommandBeadView drop;

private:
    void applyPresence(bool animated);
    void movedToWindow(bool arrived);
    void followWindow();

    CursorDictationOrbView orb_{platform::Rect{}};
    std::shared_ptr<platform::Timer> animationTimer_;
    bool isReparenting_ = false;
    bool expanded_ = false;
    AppOrbStyle style_;
    int windows_ = 0; // the places it is shown in a window (a move shows it in the new one first)
    platform::ui::Published<AppOrbStyle> shownStyle_;
    platform::ui::Published<double> dropOpacity_{collapsedOpacity};
    double dropFade_ = 0;
};

} // namespace marlet
