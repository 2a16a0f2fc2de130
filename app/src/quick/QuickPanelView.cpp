/*
 * Builds the quick panel's card and places everything on it by one clock value, `t()`. body calls
 * card, which picks the content for the style, then clips and strokes it with a single
 * UnfoldShape. stagger turns the same `t()` into the opacity and offset of the staged items, so
 * their entrances keep pace with the moving edge. body also hands the frames measured during
 * layout back to the state, where the controller reads them to place the flyout window.
 * quickPanelPinnedContainer wraps the finished view for a window that may be larger than it.
 */
#include "quick/QuickPanelView.hpp"

#include "common/AppIdentity.hpp"
#include "common/Localization.hpp"
#include "design/QuickPanelPrimitives.hpp"
#include "design/Water.hpp"
#include "platform/ui/Alignment.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GeometryReader.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "presence/TopPresenceScreenLayout.hpp"
#include "quick/QuickMenuCompactMetrics.hpp"
#include "quick/QuickPanelCardFooter.hpp"
#include "quick/QuickPanelCardSurface.hpp"
#include "quick/QuickPanelCompactStyles.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelGlyphs.hpp"
#include "quick/QuickPanelKeepAwakeBlock.hpp"
#include "quick/QuickPanelListSection.hpp"
#include "quick/QuickPanelMeetingsSection.hpp"
#include "quick/QuickPanelNoticeCards.hpp"
#include "quick/QuickPanelReadinessLine.hpp"
#include "quick/QuickPanelShortcutHintCard.hpp"
#include "quick/UnfoldDriver.hpp"
#include "quick/UnfoldShape.hpp"

#include <algorithm>
#include <numbers>

namespace marlet {

namespace ui = platform::ui;
using CardFlyoutKind = QuickPanelState::FlyoutKind;

namespace {

// Length of one item's entrance, measured in the unfold's `t` and not in seconds; stagger shortens
// it for late items.
constexpr double entranceSpan = 0.34;

// Titles are looked up on each use: the interface language may change while the app runs.
std::vector<QuickPanelView::CompactSection> sectionTable() {
    // The order of these rows is the order compactSections returns. A kind without a row, such as
    // feedback, is dropped there and gets an empty entry from section.
    return {
        {CardFlyoutKind::history, "mic", TableText{"quick.section.history", "Надиктовки"}},
        {CardFlyoutKind::cloudActions, "sparkles",
         TableText{"quick.section.cloudActions", "Облачные действия"}},
        {CardFlyoutKind::clips, "doc.on.clipboard", TableText{"quick.section.clips", "Буфер обмена"}},
        {CardFlyoutKind::meetings, "text.document", TableText{"quick.section.meetings", "Встречи"}},
    };
}

} // namespace

std::vector<QuickPanelView::CompactSection>
QuickPanelView::compactSections(const std::vector<CardFlyoutKind>& visible) {
    std::vector<CompactSection> shown;
    // Walks the table and not `visible`, which fixes the order and drops repeats: {meetings,
    // history, history} gives history, meetings. An empty `visible` gives an empty result.
    for (const auto& entry : sectionTable()) {
        if (std::ranges::find(visible, entry.kind) != visible.end()) {
            shown.push_back(entry);
        }
    }
    return shown;
}

QuickPanelView::CompactSection QuickPanelView::section(CardFlyoutKind kind) {
    for (const auto& entry : sectionTable()) {
        if (entry.kind == kind) {
            return entry;
        }
    }
    // A kind the table lacks keeps its value but gets an empty icon and title, so callers need no
    // failure path.
    return {kind, "", TableText{"", ""}};
}

double QuickPanelView::t() const {
    // Without a driver the view counts as fully unfolded, so it can be drawn without any
    // animation.
    return driver ? driver->t.get() : 1.0;
}

bool QuickPanelView::bottom() const {
    return DropPlacements::isBottom(placement);
}

QuickPanelView::Entrance QuickPanelView::stagger(std::size_t index) const {
    // An index past the end shares the last delay. The size test must come first: with no delays,
    // size() - 1 would wrap around to a huge number.
    const double delay = delays.empty() ? 0 : delays[std::min(index, delays.size() - 1)];
    // A late item enters over what is left of the unfold, so that an open card shows it whole.
    const double span = std::min(entranceSpan, 1 - delay);
    // Progress within the item's own span. With delay 0.41 the span is 0.34, so at t = 0.58 x is
    // 0.5 and at 0.75 it is 1. With delay 0.73 only 0.27 is left, so x reaches 1 exactly at t = 1.
    // A delay of 1 or more leaves no span to divide by, and the item appears at the end of the
    // unfold.
    const double x = span > 0 ? std::clamp((t() - delay) / span, 0.0, 1.0) : (t() >= 1 ? 1.0 : 0.0);
    const double e = unfoldEase(0.25, 0.55, 0.3, x);
    // The item starts 10 above its place and sinks into it as it fades in.
    return {e, -10 * (1 - e)};
}

double QuickPanelView::entryWidth() const {
    // Width the unfold starts from: the corner square at the bottom of the screen, the notch gap
    // at the top.
    return bottom() ? TopPresenceScreenLayout::cornerSize : notchW;
}

double QuickPanelView::firstPhaseHeight() const {
    // Height the card keeps while it widens. Both the clip shape and seamY take it from here,
    // which keeps the seam on the clipped edge.
    return bandH + std::max(QuickPanelMetrics::k9 * layout.geometryScale, 0.0);
}

double QuickPanelView::caretAngle() const {
    // In radians; band converts to degrees for the rotation. The half turn makes the caret point
    // the other way when the card opens upward.
    return bottom() ? std::numbers::pi : 0;
}

double QuickPanelView::seamY(double cardHeight) const {
    // The visible height stays at the first-phase height until widthPhaseEnd, then eases over the
    // rest of `t` towards the full card. The min covers a card shorter than that first phase.
    double h = std::min(cardHeight, firstPhaseHeight());
    const double now = t();
    if (now > UnfoldShape::widthPhaseEnd) {
        h += unfoldEase(0.25, 0.55, 0.3,
                        (now - UnfoldShape::widthPhaseEnd) / (1 - UnfoldShape::widthPhaseEnd)) *
             (cardHeight - h);
    }
    // The moving edge is the lower one when the card opens downward and the upper one when it
    // opens upward. For a card 400 high with 41 visible, the seam is at 39 or at 359. The 2 is the
    // line's own thickness, which keeps it inside the edge.
    const double y = bottom() ? cardHeight - h : h - 2;
    // The inner max keeps the clamp's bounds in order for a card less than 2 high, as may happen
    // before the first real layout.
    return std::clamp(y, 0.0, std::max(cardHeight - 2, 0.0));
}

// Applies stagger to a finished view, so its background fades and moves along with its content.
ui::View QuickPanelView::staged(std::size_t index, ui::View item) const {
    const Entrance entrance = stagger(index);
    return item.opacity(entrance.opacity).offset(0, entrance.offsetY);
}

ui::View QuickPanelView::band() const {
    const double s = layout.geometryScale;
    ui::View caret = ui::Button(PanelCollapseCaret{s}
                                    .view()
                                    .rotationEffect(caretAngle() * 180 / std::numbers::pi)
                                    .frame(30 * s, bandH)
                                    .contentShape(ui::Shape::rectangle()),
                                [owner = controller] {
                                    // The controller pointer may be null, in which case the caret
                                    // is drawn but does nothing.
                                    if (owner) {
                                        owner->close(true, "header arrow", false);
                                    }
                                })
                         .accessibilityIdentifier("quick-panel-collapse");
    // Minimum and maximum height are both bandH, so the text cannot stretch the band away from the
    // height that firstPhaseHeight and the clip shape count on.
    return ui::HStack({.spacing = 0},
                      {ui::Text::verbatim(AppIdentity::current().name)
                           .font(QuickPanelTypography{layout.typographyScale}.roundedSemibold20())
                           .foreground(quickPanelSilver),
                       ui::Spacer(0), std::move(caret)})
        .padding(ui::EdgeInsets::horizontal(13 * s))
        .frame({.maxWidth = ui::infinity, .minHeight = bandH, .maxHeight = bandH})
        .background(QuickPanelColors::black());
}

ui::View QuickPanelView::sectionCard(std::size_t index, ui::View content) const {
    const double s = layout.geometryScale;
    const auto shape = ui::Shape::roundedRectangle(13 * s, ui::CornerStyle::continuous);
    // The order of modifiers matters: the first padding lies inside the card surface, the second
    // outside it as the gap to the neighbours, and staged wraps both.
    return staged(
        index, ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, {std::move(content)})
                   .padding({QuickPanelMetrics::k9 * s, 10 * s, QuickPanelMetrics::k9 * s, 10 * s})
                   .background(ui::View(QuickPanelCardSurface{shape}))
                   .padding({0, 8 * s, QuickPanelMetrics::k8 * s, 8 * s}));
}

// Builds a card for each condition that holds now, in a fixed order: setup, update, ended call.
// The result may be empty. strip and sections both use it and add their own spacing or none.
std::vector<ui::View> QuickPanelView::noticeCards() const {
    const auto& st = *state;
    std::vector<ui::View> cards;
    if (st.onboardingNeedsResume.get()) {
        cards.push_back(
            QuickPanelNoticeCard{QuickPanelNoticeCard::Kind::continueSetup, state, controller, layout});
    }
    if (st.updateVersion.get()) {
        cards.push_back(QuickPanelNoticeCard{QuickPanelNoticeCard::Kind::update, state, controller, layout});
    }
    if (st.meetingEndOffer.get()) {
        cards.push_back(
            QuickPanelNoticeCard{QuickPanelNoticeCard::Kind::callEnded, state, controller, layout});
    }
    return cards;
}

ui::View QuickPanelView::strip() const {
    const double s = layout.geometryScale;
    std::vector<ui::View> items;
    const QuickPanelReadiness readiness = state->effectiveReadiness();
    if (!readiness.isReady()) {
        // Not staged here, unlike in sections: card stages the strip as a whole, and a second
        // entrance would multiply the two opacities.
        items.push_back(QuickPanelReadinessLine{readiness, controller, layout});
    }
    for (ui::View& notice : noticeCards()) {
        items.push_back(notice.padding({.top = 8 * s}));
    }
    items.push_back(QuickPanelStrip{state, controller, layout, QuickCompactMenu::read(*state, layout)});
    return ui::VStack({.spacing = 0}, std::move(items));
}

ui::View QuickPanelView::sections() const {
    const double s = layout.geometryScale;
    const auto& st = *state;
    std::vector<ui::View> items;
    const QuickPanelReadiness readiness = st.effectiveReadiness();
    if (!readiness.isReady()) {
        items.push_back(staged(0, QuickPanelReadinessLine{readiness, controller, layout}));
    }
    for (ui::View& notice : noticeCards()) {
        // Notices and the shortcut hint are not staged; they have full opacity from the start and
        // are revealed by the clip alone.
        items.push_back(std::move(notice));
    }
    if (st.shortcutHintVisible.get()) {
        items.push_back(QuickPanelShortcutHintCard{state, layout});
    }
    const auto& hidden = st.hiddenSections.get();
    // The index picks the entrance delay and is tied to the kind, not to the position. With clips
    // hidden, meetings still enters with index 3 at t = 0.65, so hiding a section does not shift
    // the timing of the others.
    const auto list = [&](std::size_t index, CardFlyoutKind kind) {
        items.push_back(sectionCard(index, QuickPanelListSection{state, controller, kind, layout}));
    };
    // History ignores hiddenSections, so the full card has at least this one list.
    list(0, CardFlyoutKind::history);
    if (!hidden.contains(CardFlyoutKind::cloudActions)) {
        list(1, CardFlyoutKind::cloudActions);
    }
    if (!hidden.contains(CardFlyoutKind::clips)) {
        list(2, CardFlyoutKind::clips);
    }
    // A running recording shows the meetings section even when the user has hidden it.
    if (!hidden.contains(CardFlyoutKind::meetings) || st.meetingRecording.get()) {
        items.push_back(sectionCard(3, QuickPanelMeetingsSection{state, controller, layout}));
    }
    if (st.awakeMenuButton.get()) {
        items.push_back(sectionCard(4, QuickPanelKeepAwakeBlock{state, controller, layout}));
    }
    if (layout.showsSavedTime && !st.savedTime.get().resolved().empty()) {
        items.push_back(
            ui::View(QuickPanelSavedTimeLink{state, controller, layout}).padding({0, 1 * s, 3 * s, 1 * s}));
    }
    // Shares index 4 with the keep-awake block, so the two enter together when both are shown.
    items.push_back(staged(4, QuickPanelCardFooter{controller, layout}));
    return ui::VStack({.spacing = 0}, std::move(items));
}

ui::View QuickPanelView::seamLine(platform::Size size) const {
    const ui::Color edge = MarletMaterialPalette::currentPrimaryEdge();
    const ui::Color warm = MarletMaterialPalette::current().warm;
    const auto gradient = ui::LinearGradient{
        .gradient = ui::Gradient::colors({ui::Color::clear(), edge.opacity(0.75), warm.opacity(0.9),
                                          edge.opacity(0.75), ui::Color::clear()}),
        .start = ui::UnitPoint::leading(),
        .end = ui::UnitPoint::trailing()};
    // Without a driver nothing moves, so there is no edge to light and the seam is invisible.
    const double opacity = driver ? driver->seamOpacity() : 0;
    // The line is 2 high and is offset before the outer frame aligns it to the top. That way seamY
    // counts from the card's top edge; a centred frame would shift it by half the card.
    return ui::Shape::rectangle()
        .fill(gradient)
        .frame(size.width, 2)
        .offset(0, seamY(size.height))
        .opacity(opacity)
        .frame(size.width, size.height, ui::Alignment::top())
        .accessibilityIdentifier("quick-panel-seam");
}

ui::View QuickPanelView::card(ui::Context& context) const {
    const double s = layout.geometryScale;
    const bool dark = context.environment().colorScheme == ui::ColorScheme::dark;
    const Water w(dark, MarletMaterialPalette::current(), false);
    std::vector<ui::View> content;
    switch (style) {
    // Only the full style stages its items one by one. The strip enters as a single item, and the
    // wings replace the band with one row of the same height and have no staged part.
    case QuickMenuStyle::full:
        content = {band(), sections()};
        break;
    case QuickMenuStyle::strip:
        content = {band(), staged(0, strip())};
        break;
    case QuickMenuStyle::wings:
        content = {ui::View(QuickPanelWings{state, controller, layout, QuickCompactMenu::read(*state, layout),
                                            bandH, notchW})
                       .frame({.maxWidth = ui::infinity, .minHeight = bandH, .maxHeight = bandH})
                       .background(QuickPanelColors::black())};
        break;
    }
    // The anchor is the side that stays put while the card widens: the centre under the notch, or
    // the screen corner it opens from.
    const UnfoldShape unfold{.t = t(),
                             .bandH = bandH,
                             .firstPhaseHeight = firstPhaseHeight(),
                             .entryW = entryWidth(),
                             .opensUpward = bottom(),
                             .horizontalAnchor =
                                 placement == DropPlacement::top          ? UnfoldHorizontalAnchor::center
                                 : placement == DropPlacement::bottomLeft ? UnfoldHorizontalAnchor::left
                                                                          : UnfoldHorizontalAnchor::right};
    // The order of modifiers carries meaning. The seam is laid over the content before the clip,
    // so the unfold cuts it too, and it needs a GeometryReader because the card's height is known
    // only after layout. The outline and the shadow come after the clip, which would otherwise cut
    // them off. Neither overlay takes clicks, so the controls beneath stay reachable. The closure
    // keeps a copy of the view, not `this`, since it runs after card has returned.
    return ui::VStack({.spacing = 0}, std::move(content))
        .environment<QuickPanelGeometryScaleKey>(s)
        .environment<QuickPanelTypographyScaleKey>(layout.typographyScale)
        .background(w.sheetBackdrop(style != QuickMenuStyle::full))
        .overlay(ui::GeometryReader([view = *this](const ui::GeometryProxy& proxy) {
                     return view.seamLine(proxy.size());
                 }).allowsHitTesting(false),
                 ui::Alignment::top())
        .coordinateSpace(cardSpace)
        .clipShape(unfold.shape())
        .overlay(
            unfold.shape().stroke(w.fill(), {.lineWidth = 0.5, .miterLimit = 10}).allowsHitTesting(false))
        .shadow(ui::Color::black().opacity(dark ? 0 : 0.24), 12, 0, bottom() ? -6 : 6);
}

ui::View QuickPanelView::body(ui::Context& context) const {
    const double s = layout.geometryScale;
    // The callbacks live as long as the view tree, so they hold the state weakly; a frame reported
    // after the state has gone is dropped.
    const std::weak_ptr weak(state);
    // The width is fixed and the height follows the content. There is no padding at the top, so
    // the card's top is the window's top; aimTriggerRects and layoutFlyoutWindow rely on that, on
    // outerPadding at the sides and on the 14 * s below.
    return card(context)
        .frame(layout.cardWidthFor(style, notchW), std::nullopt)
        .padding({.bottom = 14 * s})
        .padding(ui::EdgeInsets::horizontal(layout.outerPadding))
        .onPreferenceChange<SectionCapKey>([weak](const SectionCapKey::Value& tops) {
            if (const auto held = weak.lock()) {
                held->setSectionCapTops(tops);
            }
        })
        .onPreferenceChange<TileFrameKey>([weak](const TileFrameKey::Value& frames) {
            if (const auto held = weak.lock()) {
                held->setTileFrames(frames);
            }
        })
        .onPreferenceChange<FlyoutAimTriggerFrameKey>([weak](const FlyoutAimTriggerFrameKey::Value& frames) {
            if (const auto held = weak.lock()) {
                held->setFlyoutAimTriggerFrames(frames);
            }
        });
}

platform::ui::View quickPanelPinnedContainer(platform::ui::View content, DropPlacement placement) {
    using platform::ui::Alignment;
    // The infinite frame fills the window and the alignment picks the corner that holds still, so
    // spare room during a resize falls on the far side of the content.
    const Alignment corner = placement == DropPlacement::top           ? Alignment::topLeading()
                             : placement == DropPlacement::bottomRight ? Alignment::bottomTrailing()
                                                                       : Alignment::bottomLeading();
    return content.frame(platform::ui::FlexibleFrame{
        .maxWidth = platform::ui::infinity, .maxHeight = platform::ui::infinity, .alignment = corner});
}

} // namespace marlet
