/*
 * Draws the bar's bead as an orb or a drop and runs the timer that feeds the orb. The views read
 * published style and opacity, so a change in the bead redraws them, while their appear and
 * disappear handlers count the windows it is in. That count starts and stops the animation, except
 * between beginReparenting and endReparenting, when it is only kept up to date.
 */
#include "quick/QuickActionSelectionBeadView.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "presence/CursorOrbLook.hpp"

namespace marlet {
namespace {

namespace ui = platform::ui;

bool beadReduceMotion() {
    return platform::Desktop::current().workspace().accessibilityDisplayShouldReduceMotion();
}

// What the bead shows at its opacity, fading when the opacity changes.
struct QuickActionBeadFaded {
    std::shared_ptr<QuickActionSelectionBeadView> bead;
    ui::View content;
    ui::View body(ui::Context& context) const {
        const double target = bead->dropOpacity();
        const double fade = bead->dropFade();
        const double shown =
            context.animated(target, fade > 0 ? std::optional(ui::Animation::easeInOut(fade)) : std::nullopt);
        return content.opacity(shown);
    }
};

// The drop, or the orb page's orb reaching out over the square around the bead; it follows a change
// of style while shown.
struct QuickActionBeadPresence {
    std::shared_ptr<QuickActionSelectionBeadView> bead;
    ui::View body() const {
        if (bead->shownStyle() == AppOrbStyle::water) {
            return ui::View(QuickActionBeadFaded{bead, ui::View(bead->drop)})
                .accessibilityIdentifier("quick-action-bead-drop");
        }
        const double side = QuickActionSelectionBeadView::orbPageSide;
        ui::View orb = CursorOrbLook::view(CursorOrbMode::dictation, QuickActionSelectionBeadView::orbLevel)
                           .frame(side, side);
        return ui::View(
                   QuickActionBeadFaded{bead, ui::Shape::rectangle().fill(ui::Color::clear()).overlay(orb)})
            .accessibilityIdentifier("quick-action-bead-orb");
    }
};

} // namespace

std::shared_ptr<QuickActionSelectionBeadView> QuickActionSelectionBeadView::make(AppOrbStyle style) {
    return std::make_shared<QuickActionSelectionBeadView>(style);
}

QuickActionSelectionBeadView::QuickActionSelectionBeadView(AppOrbStyle style)
    : style_(style), shownStyle_(style) {
    applyPresence(false);
}

QuickActionSelectionBeadView::~QuickActionSelectionBeadView() {
    if (animationTimer_) {
        animationTimer_->invalidate();
    }
}

// The orb and the drop both get the opacity, whichever is shown, so a later change of style needs
// no catching up. The constructor passes false, so a new bead starts without a fade.
void QuickActionSelectionBeadView::applyPresence(bool animated) {
    const double opacity = expanded_ ? expandedOpacity : collapsedOpacity;
    const bool fades = animated && !beadReduceMotion();
    orb_.setPresentationOpacity(animated, opacity);
    // Set before the opacity is published: this field is plain, and the view reads it when the new
    // opacity makes it redraw. With reduced motion it is 0 and the drop changes at once.
    dropFade_ = fades ? fadeSeconds : 0;
    dropOpacity_.set(opacity);
}

void QuickActionSelectionBeadView::setExpanded(bool expanded) {
    expanded_ = expanded;
    applyPresence(true);
}

void QuickActionSelectionBeadView::setStyle(AppOrbStyle style) {
    if (style == style_) {
        return;
    }
    // Stopping comes before the new style and starting after it, because startAnimating tests
    // style_. A water bead therefore ends with no timer and an unloaded orb. During a move the
    // start is left to endReparenting.
    stopAnimating();
    style_ = style;
    shownStyle_.set(style);
    applyPresence(false);
    if (isInWindow() && !isReparenting_) {
        startAnimating();
    }
}

// Safe to call again: a running timer is kept. The timer holds the bead weakly, so it does not
// prolong the bead's life, and a tick after its end does nothing.
void QuickActionSelectionBeadView::startAnimating() {
    if (style_ != AppOrbStyle::light || animationTimer_) {
        return;
    }
    orb_.setMode(CursorOrbMode::dictation);
    animationTimer_ = platform::Timer::make(tickSeconds, true, [weak = weak_from_this()](platform::Timer&) {
        if (auto bead = weak.lock()) {
            bead->orb_.update(beadReduceMotion(), orbLevel);
        }
    });
    platform::RunLoop::main().add(animationTimer_, tickSeconds, platform::RunLoopModes::common());
}

void QuickActionSelectionBeadView::stopAnimating() {
    if (animationTimer_) {
        std::exchange(animationTimer_, nullptr)->invalidate();
    }
    // Runs even when no timer was set, so a water bead or a second stop also passes here.
    orb_.unload();
}

void QuickActionSelectionBeadView::beginReparenting() {
    isReparenting_ = true;
}

// The count may have changed several times during the move; only its final value decides whether
// the animation goes on.
void QuickActionSelectionBeadView::endReparenting() {
    isReparenting_ = false;
    followWindow();
}

void QuickActionSelectionBeadView::followWindow() {
    if (isInWindow()) {
        startAnimating();
    } else {
        stopAnimating();
    }
}

// A move normally counts 1, 2, 1. If the old place went first it would count 1, 0, 1, and without
// the bracket the 0 would unload the orb in the middle of the move.
void QuickActionSelectionBeadView::movedToWindow(bool arrived) {
    windows_ += arrived ? 1 : -1;
    if (!isReparenting_) {
        followWindow();
    }
}

// The bead must already be owned by a shared_ptr, or shared_from_this throws. The returned view
// keeps the bead alive, while its handlers hold it weakly.
ui::View QuickActionSelectionBeadView::view() {
    auto self = shared_from_this();
    std::weak_ptr<QuickActionSelectionBeadView> weak = self;
    return ui::View(QuickActionBeadPresence{self})
        .allowsHitTesting(false)
        .onAppear([weak] {
            if (auto bead = weak.lock()) {
                bead->movedToWindow(true);
            }
        })
        .onDisappear([weak] {
            if (auto bead = weak.lock()) {
                bead->movedToWindow(false);
            }
        });
}

} // namespace marlet
