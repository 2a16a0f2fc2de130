/*
 * Sizes and places two windows: the panel and the flyout that belongs to it. ensurePanelWindow
 * makes the panel window once, connects the model and rebuilds the root view when its ViewBand
 * differs. relayout fits that window to its content, then calls layoutFlyoutWindow, which derives
 * the flyout's place from the panel's frame and so has to run second. Model changes reach both
 * through the main queue, and callbacks that use the controller first test a weak alive_. Screen
 * coordinates grow upward here, while the frames reported by the card grow downward from its top.
 */
#include "accessibility/TextWriteTrace.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/AppLanguage.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"
#include "presence/DropPresence.hpp"
#include "presence/LadderPresence.hpp"
#include "quick/FlyoutView.hpp"
#include "quick/QuickFlyoutPanel.hpp"
#include "quick/QuickMenuCompactMetrics.hpp"
#include "quick/QuickMenuSections.hpp"
#include "quick/QuickPanelCardServices.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelControllerSupport.hpp"
#include "quick/QuickPanelView.hpp"
#include "quick/UnfoldShape.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

// Only a starting size; relayout replaces it with one measured from the content.
constexpr platform::Size quickPanelWindowInitialSize{388, 400};

std::string_view panelFrameFlyoutName(std::optional<QuickPanelState::FlyoutKind> kind) {
    return kind ? QuickMenuSections::rawName(*kind) : "none";
}

// Shared by the panel and the flyout, so that both windows read in the same direction.
platform::ui::LayoutDirection quickPanelDirection() {
    return RTL::isActive() ? platform::ui::LayoutDirection::rightToLeft
                           : platform::ui::LayoutDirection::leftToRight;
}

// Moves an axis onto [low, high] only when the length fits there.
double quickPanelClampAxis(double origin, double length, double low, double high) {
    // This test also guarantees low <= high - length, which std::clamp requires. On [8, 1000] a
    // length of 300 at origin 950 moves to 700, while a length of 1200 stays where it was.
    if (length > high - low) {
        return origin;
    }
    return std::clamp(origin, low, high - length);
}

} // namespace

// Tries the sources in order: the safe-area inset, then the strip between the screen's top and its
// visible area, then the height of the area beside the notch. With a frame ending at 900 and a
// visible area ending at 876, a screen with neither inset nor auxiliary areas gives 24. No screen
// gives 32.
double QuickPanelController::bandHeight(const std::optional<platform::Screen>& screen) {
    if (!screen) {
        return 32;
    }
    if (screen->safeAreaTopInset > 0) {
        return screen->safeAreaTopInset;
    }
    if (!screen->auxiliaryTopLeftArea) {
        return screen->frame.maxY() - screen->visibleFrame.maxY();
    }
    return screen->auxiliaryTopLeftArea->size.height;
}

double QuickPanelController::notchWidth(const std::optional<platform::Screen>& screen) {
    if (!screen || !screen->auxiliaryTopLeftArea || !screen->auxiliaryTopRightArea) {
        return 200;
    }
    // The gap between the two areas beside the notch: one ending at 620 and one starting at 810
    // give 190. Overlapping areas give 0, not a negative width.
    return std::max(0.0, screen->auxiliaryTopRightArea->minX() - screen->auxiliaryTopLeftArea->maxX());
}

// Runs once, when the panel window is made. It installs the hooks through which the state asks for
// flyout geometry and the observers that lay out the flyout again.
void QuickPanelController::wireModel() {
    const std::weak_ptr alive(alive_);
    bag_ = state_->flyout().observe(
        [alive, this,
         last = std::make_shared<QuickPanelState::Kinds>(state_->flyout().get())](const auto& kind) {
            // `last` starts as the current value, so a notification that brings no change,
            // including one sent on subscribing, does nothing.
            if (!alive.lock() || *last == kind) {
                return;
            }
            *last = kind;
            // The layout waits for the main queue and does not run inside the state's own
            // notification. The controller may go away in between, hence the second test of
            // `alive`.
            runOnMainQueue([alive, this] {
                if (alive.lock()) {
                    layoutFlyoutWindow();
                }
            });
        });
    // Unlike the observers, this hook and the next answer at once, because the state needs the
    // value. With the controller gone they report no geometry and no hit.
    state_->flyoutAimGeometry = [alive, this](QuickPanelState::FlyoutKind kind) {
        return alive.lock() ? flyoutAimGeometry(kind) : std::nullopt;
    };
    state_->flyoutAimTriggerContains = [alive, this](QuickPanelState::FlyoutKind kind,
                                                     platform::Point point) {
        if (!alive.lock()) {
            return false;
        }
        const auto rects = aimTriggerRects(kind);
        return std::ranges::any_of(rects, [&](const platform::Rect& r) { return r.contains(point); });
    };
    // Section tops arrive during the panel's layout, and the flyout beside a full card hangs from
    // them, so it is placed again once they are known.
    state_->onSectionCapTops = [alive, this] {
        runOnMainQueue([alive, this] {
            if (alive.lock()) {
                layoutFlyoutWindow();
            }
        });
    };
    state_->flyoutAimPointer = QuickPanelSupport::pointer;
}

// Each subscription acts on a change only, on a later turn of the main queue.
void QuickPanelController::renewModelSubscriptions() {
    // ensurePanelWindow calls this each time, so the bags are replaced and each `last` starts
    // again from the present value.
    const std::weak_ptr alive(alive_);
    const auto relayoutLater = [alive, this](std::string_view reason) {
        // `reason` crosses the queue as a string_view, so it must outlive the call; the literals
        // passed below do.
        runOnMainQueue([alive, this, reason] {
            if (alive.lock()) {
                relayoutIfOpen(reason);
            }
        });
    };
    readyBag_ =
        state_->readiness.observe([relayoutLater, last = std::make_shared<std::optional<QuickPanelReadiness>>(
                                                      state_->readiness.get())](const auto& value) {
            if (*last != value) {
                *last = value;
                relayoutLater("ready");
            }
        });
    historyBag_ = state_->history.observe([relayoutLater, last = std::make_shared<std::vector<std::string>>(
                                                              state_->history.get())](const auto& value) {
        if (*last != value) {
            *last = value;
            relayoutLater("history");
        }
    });
    meetingsBag_ =
        state_->meetingRows.observe([relayoutLater, last = std::make_shared<std::vector<QuickMeetingItem>>(
                                                        state_->meetingRows.get())](const auto& value) {
            if (*last != value) {
                *last = value;
                relayoutLater("meetings");
            }
        });
}

platform::ui::HostingWindow& QuickPanelController::ensurePanelWindow(const platform::Screen& screen) {
    // Made on first use and kept. Later calls skip this block, so the handlers and wireModel are
    // set up once per window.
    if (!win_) {
        win_ = platform::ui::HostingWindow::make(quickPanelWindowOptions(quickPanelWindowInitialSize),
                                                 platform::ui::View(), quickPanelWindowStyle());
        win_->window().setBecomesKeyOnlyIfNeeded(true);
        win_->window().setAcceptsMouseMovedEvents(true);
        // The meetings' rows are written in the interface language when they are read: a change of
        // language reads them again.
        win_->interfaceLanguageHandler = [state = state_] {
            state->refreshMeetings(platform::Clock::active().now());
        };
        wireModel();
    }
    const auto placement = openingAnchor_.placement();
    // An offer that holds the panel open forces the strip, whatever style is stored. Otherwise the
    // stored style is adjusted to what the placement can show.
    const QuickMenuStyle style = offerHoldsOpen_
                                     ? QuickMenuStyle::strip
                                     : QuickMenuStyles::effective(QuickMenuStyles::stored(), placement);
    const ViewBand band{bandHeight(screen), notchWidth(screen), placement,
                        QuickPanelScreenLayout::forVisibleSize(screen.visibleFrame.size), style};
    // A new root view is set only when the band's size, the placement, the layout or the style has
    // changed; otherwise the existing view tree and whatever it holds stay in place.
    if (viewBand_ != band) {
        const std::weak_ptr alive(alive_);
        auto root = platform::ui::View(QuickPanelView{.state = state_,
                                                      .driver = &driver_,
                                                      .controller = this,
                                                      .bandH = band.h,
                                                      .notchW = band.w,
                                                      .placement = placement,
                                                      .layout = band.layout,
                                                      .style = style})
                        .onHover([alive, this](bool inside) {
                            if (inside && alive.lock()) {
                                mouseEntered();
                            }
                        });
        win_->setLayoutDirection(quickPanelDirection());
        win_->setRootView(quickPanelPinnedContainer(std::move(root), placement));
        // Kept for the layout code too: relayout, layoutFlyoutWindow and the aim methods read the
        // style, placement and padding actually on screen from here.
        viewBand_ = band;
    }
    renewModelSubscriptions();
    return *win_;
}

void QuickPanelController::relayoutIfOpen(std::string_view reason) {
    // The queued updates end here, and the panel may have closed since they were queued.
    if (isOpen_) {
        relayout(reason);
    }
}

void QuickPanelController::relayout(std::string_view reason) {
    // Laying out or resizing the window can lead back here, so a nested call returns at once. The
    // flag is set after the last early return, so no such path leaves it stuck.
    if (layingOut_ || !win_) {
        return;
    }
    const auto screen = screenOrFallback(targetScreen_);
    if (!screen) {
        return;
    }
    layingOut_ = true;
    win_->layoutIfNeeded();
    const auto fitting = win_->fittingSize();
    const bool full = !viewBand_ || viewBand_->style == QuickMenuStyle::full;
    // A full card has a floor of 200, so a content height not yet measured does not shrink the
    // window to nothing. Compact styles may be far lower and need only a height above zero.
    const double fittingHeight = std::max(fitting.height, full ? 200.0 : 1.0);
    const auto layout = QuickPanelScreenLayout::forVisibleSize(screen->visibleFrame.size);
    // Wings are as wide as the notch plus one scaled panelHeight on either side; the other styles
    // use the card width.
    const double contentWidth =
        viewBand_ && viewBand_->style == QuickMenuStyle::wings
            ? viewBand_->w + 2 * QuickMenuCompactMetrics::panelHeight * layout.geometryScale
            : layout.cardWidth;
    const double width = contentWidth + 2 * layout.outerPadding;
    const auto& frame = screen->frame;
    // Centre line of the content: the opening anchor's own x if it has one, else the middle of the
    // notch, else the middle of the screen.
    double anchorX = frame.minX() + frame.size.width / 2;
    if (const auto x = openingAnchor_.anchorX(frame)) {
        anchorX = *x;
    } else if (screen->auxiliaryTopLeftArea && screen->auxiliaryTopRightArea) {
        anchorX = (screen->auxiliaryTopLeftArea->maxX() + screen->auxiliaryTopRightArea->minX()) / 2;
    }
    // Centres the content, not the window, on anchorX and keeps 2 clear of each side. On a screen
    // from 0 to 1440 with anchor 720, content 360 and padding 14, x is 526 and the content's
    // middle is 526 + 14 + 180 = 720. If the window is too wide for both limits, the right one
    // wins, as it is applied last.
    const double x = std::min(frame.maxX() - width - 2,
                              std::max(frame.minX() + 2, anchorX - contentWidth / 2 - layout.outerPadding));
    const bool bottom = DropPlacements::isBottom(openingAnchor_.placement());
    // The edge that holds still as the height changes. At the top the window hangs from the
    // screen's upper edge and grows down; at the bottom it stands 16 above the lower edge and
    // grows up.
    const double anchorY = bottom ? frame.minY() + 16 : frame.maxY();
    const double height = std::ceil(fittingHeight);
    const double y = bottom ? anchorY : anchorY - height;
    const platform::Rect next{{x, y}, {width, height}};
    const auto old = win_->window().frame();
    // An unchanged frame is neither set nor traced, so repeated requests cost no resize.
    if (old != next) {
        win_->window().setFrame(next);
        QuickPanelSupport::trace([&] {
            const double edge = bottom ? next.minY() : next.maxY();
            using QuickPanelSupport::whole;
            return formatString(
                "panel/frame: %@ %lldx%lld -> %lldx%lld, edge %.3f, anchor %.3f, drift %.3f pt, "
                "flyout %@",
                {std::string(reason), whole(old.size.width), whole(old.size.height), whole(next.size.width),
                 whole(next.size.height), edge, anchorY, edge - anchorY,
                 std::string(panelFrameFlyoutName(state_->flyout().get()))});
        });
    }
    // Comes after setFrame, since the flyout is positioned from the panel's new frame.
    if (state_->flyout().get()) {
        layoutFlyoutWindow();
    }
    // Comes after the flyout has been ordered to the front, so that this raise has the last word
    // on window order.
    DropPresence::shared().raiseVisibleWindows();
    layingOut_ = false;
}

// Builds the flyout's root view. The outerPadding on all sides is part of the window, and
// layoutFlyoutWindow and flyoutAimGeometry take it off again to find the visible card. Top
// alignment keeps the content at the upper edge if the window is taller.
platform::ui::View QuickPanelController::flyoutContent(QuickPanelState::FlyoutKind kind,
                                                       const QuickPanelScreenLayout& layout, double width,
                                                       bool compact) {
    const auto& services = QuickPanelCardServices::shared();
    return platform::ui::View(FlyoutView{.state = state_,
                                         .kind = kind,
                                         .screenLayout = layout,
                                         .width = width,
                                         .compact = compact,
                                         .clipboardHistoryAction = {},
                                         .clipboardNumberShortcuts = false,
                                         .clipboardPaste =
                                             [paste = services.paste](const ClipboardItem& clip) {
                                                 // The paste service may be unset; choosing a clip
                                                 // then does nothing.
                                                 if (paste) {
                                                     paste(clip.text, "clipboard");
                                                 }
                                             },
                                         .clipboard = &ClipboardManager::shared(),
                                         .listPaste = services.paste,
                                         .plainPaste = services.plainPaste,
                                         .controller = this})
        .padding(layout.outerPadding)
        .frame(platform::ui::FlexibleFrame{.maxHeight = platform::ui::infinity,
                                           .alignment = platform::ui::Alignment::top()})
        .layoutDirection(quickPanelDirection());
}

void QuickPanelController::layoutFlyoutWindow() {
    const auto kind = state_->flyout().get();
    if (!isOpen_ || !kind || !win_) {
        // With nothing to show, the window is hidden but kept for reuse. Clearing the visible kind
        // and the aim source makes flyoutAimGeometry refuse until the next flyout is up.
        if (flyoutWin_) {
            flyoutWin_->window().orderOut();
        }
        visibleFlyoutKind_.reset();
        flyoutAimSource_.reset();
        return;
    }
    const auto k = *kind;
    const bool feedback = k == QuickPanelState::FlyoutKind::feedback;
    // When a flyout that holds the keyboard turns into a list, it gives the keyboard up before its
    // content is replaced. Feedback is the one kind that keeps it.
    if (!feedback && flyoutWin_ && flyoutWin_->window().isKey()) {
        flyoutWin_->setAcceptsKeyboard(false);
    }
    // Takes the target screen, then the panel's own, then the main one. If none is found, the
    // standard layout is used and the frame is not clamped below.
    auto screen = targetScreen_ ? targetScreen_ : screenOfWindow(win_->window());
    if (!screen) {
        screen = platform::Desktop::current().screens().mainScreen();
    }
    const auto layout = screen ? QuickPanelScreenLayout::forVisibleSize(screen->visibleFrame.size)
                               : QuickPanelScreenLayout::standard();
    const double e =
        viewBand_ && viewBand_->style == QuickMenuStyle::strip ? layout.cardWidth : layout.flyoutWidth;
    const bool compact = viewBand_ && QuickMenuStyles::isCompact(viewBand_->style);
    auto content = flyoutContent(k, layout, e, compact);
    // One window serves all kinds: a change of kind swaps its root view. It is created once and
    // attached to the panel as a child window.
    if (flyoutWin_) {
        flyoutWin_->hosting().setRootView(std::move(content));
    } else {
        flyoutWin_ = std::make_unique<QuickFlyoutPanel>(std::move(content));
        flyoutWin_->onEscape = [alive = std::weak_ptr(alive_), this] {
            if (alive.lock()) {
                escapeFeedback();
            }
        };
        win_->window().addChildWindow(flyoutWin_->hosting().sharedWindow());
    }
    flyoutWin_->setAcceptsKeyboard(feedback);
    auto& hosting = flyoutWin_->hosting();
    // The new content has to be laid out before fittingSize is read, or the size could belong to
    // the previous kind.
    hosting.layoutIfNeeded();
    const auto fitting = hosting.fittingSize();
    const double width = std::max(e + 2 * layout.outerPadding, std::ceil(fitting.width));
    const double height = std::max(std::ceil(fitting.height), 1.0);
    const double pad = layout.outerPadding;
    const double gs = layout.geometryScale;
    const auto panel = win_->window().frame();
    const bool bottom = viewBand_ && DropPlacements::isBottom(viewBand_->placement);
    platform::Rect frame{{0, 0}, {width, height}};
    const auto tile = state_->tileFrames().find(k);
    // Compact styles hang the flyout from the tile that opened it. Without a reported tile, the
    // branch for the full card is used instead.
    if (viewBand_ && viewBand_->style != QuickMenuStyle::full && tile != state_->tileFrames().end()) {
        const auto& t = tile->second;
        const double v = panel.minX() + pad;
        const double cw = width - 2 * pad;
        // A tile in the left half of the card lines up left edges, one in the right half right
        // edges. With panel.minX() 500, padding 14, a card 360 wide and a flyout 200 wide, a tile
        // from 280 to 340 gives 514 + 340 - 200 = 654.
        double x0 = t.minX() + t.size.width / 2 <= (panel.size.width - 2 * pad) / 2 ? v + t.minX()
                                                                                    : v + t.maxX() - cw;
        // Keeps the flyout within the card's width, here 514 to 674. The max with 0 keeps the
        // bounds in order when the flyout is wider than the card, which pins it to the card's left
        // edge.
        x0 = std::clamp(x0, v, v + std::max(panel.size.width - 2 * pad - cw, 0.0));
        frame.origin.x = x0 - pad;
        // Leaves 4 * gs between the visible cards, with pad cancelling the flyout's own margin.
        // Opening upward, that is above the panel's top; opening downward, it is below the card,
        // which ends 14 * gs above the window's lower edge because of the bottom padding set in
        // QuickPanelView::body.
        frame.origin.y = bottom ? panel.maxY() + 4 * gs - pad : panel.minY() + (14 - 4) * gs + pad - height;
    } else {
        const auto capTop = state_->sectionCapTops().find(k);
        // Distance of the section's top from the panel's top, with the band height and then 32
        // standing in until one has been reported.
        double cap = capTop != state_->sectionCapTops().end() ? capTop->second
                     : viewBand_                              ? viewBand_->h
                                                              : 32;
        cap = std::max(cap - 8 * gs, 0.0);
        const double gap = 10 * gs;
        const bool left = viewBand_ && viewBand_->placement == DropPlacement::bottomRight;
        // A panel in the bottom right corner opens its flyout to the left, the others to the
        // right. Both windows carry the same outer padding, so it cancels out and the visible
        // cards stand `gap` apart.
        frame.origin.x =
            left ? panel.minX() - layout.flyoutWidth - gap : panel.minX() + layout.cardWidth + gap;
        // Puts the flyout's visible top at `cap` below the panel's top. With maxY 900, cap 112,
        // pad 14 and height 300, y is 502; the window then ends at 802 and its content starts at
        // 788, which is 900 - 112.
        frame.origin.y = panel.maxY() - cap + pad - height;
    }
    if (screen) {
        const auto& visible = screen->visibleFrame;
        // A panel at the top covers the menu bar area, so its flyout may reach up to the screen's
        // edge; at the bottom it stays within the visible area. Both keep a margin of 8.
        const bool top = !viewBand_ || viewBand_->placement == DropPlacement::top;
        frame.origin.x = quickPanelClampAxis(frame.origin.x, width, visible.minX() + 8, visible.maxX() - 8);
        frame.origin.y = quickPanelClampAxis(frame.origin.y, height, visible.minY() + 8,
                                             (top ? screen->frame.maxY() : visible.maxY()) - 8);
    }
    auto& window = flyoutWin_->window();
    const bool moved = window.frame() != frame;
    if (moved) {
        window.setFrame(frame);
    }
    // Lays the content out again at the final frame before the window is shown.
    hosting.layoutIfNeeded();
    window.setCollectionBehavior(floatingPanelCollectionBehavior);
    window.orderFrontRegardless();
    if (moved || visibleFlyoutKind_ != k) {
        QuickPanelSupport::trace([&] {
            using QuickPanelSupport::whole;
            return formatString(
                "panel/list: %@, separate window %lldx%lld at (%lld, %lld); main %lldx%lld without resize",
                {std::string(QuickMenuSections::rawName(k)), whole(frame.size.width),
                 whole(frame.size.height), whole(frame.minX()), whole(frame.minY()), whole(panel.size.width),
                 whole(panel.size.height)});
        });
    }
    // Recorded before the aim is tracked, because flyoutAimGeometry answers only for the kind
    // stored here.
    visibleFlyoutKind_ = k;
    state_->trackFlyoutAim(QuickPanelSupport::pointer(), QuickPanelSupport::now());
    DropPresence::shared().raiseVisibleWindows();
}

std::vector<platform::Rect> QuickPanelController::aimTriggerRects(QuickPanelState::FlyoutKind kind) const {
    std::vector<platform::Rect> rects;
    if (!isOpen_ || !win_ || !viewBand_) {
        return rects;
    }
    // Triggers are reported by the card during layout; a kind with none yet yields an empty list,
    // which callers treat as no hit.
    const auto found = state_->flyoutAimTriggerFrames().find(kind);
    if (found == state_->flyoutAimTriggerFrames().end()) {
        return rects;
    }
    const auto window = win_->window().frame();
    for (const auto& r : found->second) {
        // Turns a rect measured downward from the card's top into screen coordinates. With the
        // window at minX 500 and maxY 900 and a padding of 14, a rect at (20, 100) sized 60 by 40
        // lands at (534, 760).
        rects.push_back(
            {{window.minX() + viewBand_->layout.outerPadding + r.minX(), window.maxY() - r.maxY()}, r.size});
    }
    return rects;
}

std::optional<QuickPanelMenuAim::Geometry>
QuickPanelController::flyoutAimGeometry(QuickPanelState::FlyoutKind kind) {
    // Geometry exists only while this very kind is both selected and on screen. Between a change
    // of selection and the next layoutFlyoutWindow the two differ, and the old window's frame must
    // not be used for the new kind.
    if (!isOpen_ || state_->flyout().get() != kind || visibleFlyoutKind_ != kind || !flyoutWin_ ||
        !flyoutWin_->window().isVisible() || !viewBand_) {
        return std::nullopt;
    }
    const auto rects = aimTriggerRects(kind);
    const auto pointer = QuickPanelSupport::pointer();
    // Remembers the trigger under the pointer. When the pointer has left it on the way to the
    // flyout, the loop finds nothing and the earlier source stays in use.
    for (const auto& r : rects) {
        if (r.contains(pointer)) {
            flyoutAimSource_ = FlyoutAimSource{kind, r};
            break;
        }
    }
    // A remembered source counts only if it belongs to this kind and its rect is still among the
    // current ones. After a layout has moved the triggers, the pointer has to touch one again.
    if (!flyoutAimSource_ || flyoutAimSource_->kind != kind ||
        std::ranges::find(rects, flyoutAimSource_->frame) == rects.end()) {
        return std::nullopt;
    }
    const double pad = viewBand_->layout.outerPadding;
    const auto f = flyoutWin_->window().frame();
    // The flyout's rect is given without its transparent margin: a window of 400 by 300 with
    // padding 14 counts as 372 by 272.
    return QuickPanelMenuAim::Geometry{
        flyoutAimSource_->frame,
        {{f.minX() + pad, f.minY() + pad}, {f.size.width - 2 * pad, f.size.height - 2 * pad}}};
}

} // namespace marlet
