/*
 * Builds a card section that lists recent clips, cloud action results or dictations, along with
 * the pieces other sections reuse. The section's kind picks the list to read from the state; its
 * first entries become hover rows that paste the entry when clicked, and its full size goes to the
 * pill in the header. The title and the pill report their positions in the card's coordinate space
 * under the same kind, which ties them to the flyout of that section.
 */
#include "quick/QuickPanelListSection.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "common/Localization.hpp"
#include "delivery/DictationRemainder.hpp"
#include "design/QuickPanelPrimitives.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ForEach.hpp"
#include "platform/ui/GeometryReader.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/QuickPanelRowActions.hpp"
#include "quick/QuickPanelView.hpp"

#include <algorithm>

namespace marlet {

namespace ui = platform::ui;
using CardFlyoutKind = QuickPanelState::FlyoutKind;

namespace QuickPanelSectionParts {

// Only the top edge is reported, keyed by kind, so the values of several sections can be told
// apart. The layout priority lets the title claim its width before its neighbours in the header
// do.
ui::View title(const InterfaceText& text, CardFlyoutKind kind, const Water& w,
               const QuickPanelScreenLayout& layout) {
    return ui::Text(text)
        .font(QuickPanelTypography{layout.typographyScale}.semibold16())
        .foreground(w.ink5())
        .layoutPriority(1)
        .anchorPreference<SectionCapKey>([kind](const ui::GeometryProxy& proxy) {
            return SectionCapKey::Value{{kind, proxy.frame(QuickPanelView::cardSpace).minY()}};
        });
}

// The count is the size of the whole list, not the number of rows on the card: with 40 entries and
// 3 rows the pill says 40. Its background is filled only while the open flyout is of this kind.
// The same frame is reported twice, once as the tile's frame and once in a list of trigger areas
// for the pointer's aim. Click and hover do nothing once the state is gone.
ui::View allPill(const std::shared_ptr<QuickPanelState>& state, CardFlyoutKind kind, std::size_t count, const Water& w,
                 const QuickPanelScreenLayout& layout) {
    const double g = layout.geometryScale;
    const QuickPanelTypography type{layout.typographyScale};
    const bool shown = state->flyout().get() == kind;
    ui::View label =
        ui::HStack({.spacing = 2 * g}, {ui::Text(InterfaceText(TableText{"quick.all", "Все %d"},
                                                               {static_cast<std::int64_t>(count)})),
                                        ui::Image::system("chevron.forward").font(type.medium11())})
            .font(type.medium14())
            .foreground(w.accent())
            .padding({.top = 2 * g, .leading = 6 * g, .bottom = 2 * g})
            .background(ui::Shape::roundedRectangle(5, ui::CornerStyle::continuous)
                            .fill(shown ? w.accentLine() : ui::Color::clear()))
            .contentShape(ui::Shape::rectangle());
    const std::weak_ptr weak(state);
    return ui::Button(std::move(label),
                      [weak, kind] {
                          if (const auto held = weak.lock()) {
                              held->openFlyout(kind);
                          }
                      })
        .anchorPreference<TileFrameKey>([kind](const ui::GeometryProxy& proxy) {
            return TileFrameKey::Value{{kind, proxy.frame(QuickPanelView::cardSpace)}};
        })
        .anchorPreference<FlyoutAimTriggerFrameKey>([kind](const ui::GeometryProxy& proxy) {
            return FlyoutAimTriggerFrameKey::Value{{kind, {proxy.frame(QuickPanelView::cardSpace)}}};
        })
        .onHover([weak, kind](bool inside) {
            if (const auto held = weak.lock()) {
                held->hoverFlyoutTrigger(kind, inside);
            }
        });
}

ui::View emptyRow(const Water& w, const QuickPanelScreenLayout& layout) {
    const double g = layout.geometryScale;
    return ui::Text(TableText{"quick.empty", "пока пусто"})
        .font(QuickPanelTypography{layout.typographyScale}.regular15())
        .foreground(w.ink7())
        .padding(ui::EdgeInsets::horizontal(7 * g))
        .frame(std::nullopt, QuickPanelMetrics::k31 * g)
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
}

// Length is counted in graphemes, not bytes, so a Cyrillic letter or a composed emoji counts as
// one and is never split. Text of exactly 60 characters stays whole; 61 characters become 57 and
// the ellipsis, 58 in all. Line feeds are replaced first, one for one.
std::string previewLine(std::string_view text) {
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    constexpr std::size_t limit = 60;
    constexpr std::size_t kept = 57;
    const auto characters = platform::Text::graphemes(line);
    if (characters.size() <= limit) {
        return line;
    }
    std::string cut;
    for (std::size_t index = 0; index < kept; ++index) {
        cut += characters[index];
    }
    return cut + "…";
}

// A text for which rest finds nothing gets its row back unchanged, so callers can pass any
// dictation through here.
ui::View remainderHelp(ui::View row, const std::string& text) {
    if (!DictationRemainder::rest(text)) {
        return row;
    }
    return row.help(DictationRemainder::restActionText());
}

} // namespace QuickPanelSectionParts

namespace {

using namespace QuickPanelSectionParts;

// The content closure copies what it uses, so it can be run after this function has returned. Only
// the preview is shortened; the caller's action carries the full entry.
ui::View inlineRow(const Water& w, const QuickPanelScreenLayout& layout, CardFlyoutKind kind, const std::string& text,
                   std::function<void()> action) {
    const double g = layout.geometryScale;
    const QuickPanelTypography type{layout.typographyScale};
    const std::string symbol = QuickPanelView::section(kind).icon;
    const std::string preview = previewLine(text);
    return HoverRow{w, QuickPanelMetrics::k31, std::move(action), [=] {
                        return ui::HStack({ui::Image::system(symbol)
                                               .font(type.regular13())
                                               .frame(16 * g, std::nullopt)
                                               .foreground(w.ink7()),
                                           ui::Text::verbatim(preview)
                                               .font(type.regular15())
                                               .foreground(w.ink6())
                                               .lineLimit(1)
                                               .layoutPriority(1),
                                           ui::Spacer(0)});
                    }};
}

} // namespace

ui::View QuickPanelListSection::body(ui::Context& context) const {
    const Water w = Water::current(context.environment().colorScheme);
    const auto& entry = QuickPanelView::section(kind);
    std::vector<ui::View> rows;
    std::size_t count = 0;
    // A negative limit is raised to zero before the cast; -1 as an unsigned size would otherwise
    // become a huge number and let every entry through.
    const auto limit = static_cast<std::size_t>(std::max(layout.inlineRowLimit, 0));
    QuickPanelController* owner = controller;
    if (kind == CardFlyoutKind::clips) {
        const auto& clips = state->clips.get();
        count = clips.size();
        for (std::size_t index = 0; index < std::min(count, limit); ++index) {
            // The closure owns a copy of the clip. An index or a reference could point to another
            // entry, or to none, once the list changes.
            const ClipboardItem clip = clips[index];
            rows.push_back(inlineRow(w, layout, kind, clip.text, [owner, clip] {
                QuickPanelRowActions::pasteClip(*owner, ClipboardManager::shared(), clip);
            }));
        }
    } else if (kind == CardFlyoutKind::cloudActions) {
        const auto& items = state->cloudActions.get();
        count = items.size();
        for (std::size_t index = 0; index < std::min(count, limit); ++index) {
            const CloudActionHistoryItem item = items[index];
            // The item's own id identifies the row, so it stays the same row when newer results
            // move it down.
            rows.push_back(inlineRow(w, layout, kind, item.title, [owner, item] {
                               QuickPanelRowActions::pasteCloudAction(*owner, item);
                           }).id(item.id));
        }
    } else {
        const auto& history = state->history.get();
        count = history.size();
        for (std::size_t index = 0; index < std::min(count, limit); ++index) {
            const std::string text = history[index];
            // Only dictations can have an undelivered rest, so only these rows pass through
            // remainderHelp.
            rows.push_back(remainderHelp(
                inlineRow(w, layout, kind, text, [owner, text] { QuickPanelRowActions::pasteHistory(*owner, text); }),
                text));
        }
    }
    // The check is on the rows built, so a row limit of zero leads here as well.
    if (rows.empty()) {
        rows.push_back(emptyRow(w, layout));
    }
    const double g = layout.geometryScale;
    ui::View header = ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline},
                                 {title(entry.title, kind, w, layout), ui::Spacer(), allPill(state, kind, count, w, layout)})
                          .padding({.leading = 1 * g, .bottom = QuickPanelMetrics::k4 * g, .trailing = 1 * g});
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                      {std::move(header), ui::VStack({.spacing = 0}, std::move(rows))});
}

} // namespace marlet
