/*
 * Builds the scrolling list of a flyout, whose kind selects history, cloud actions, meetings or
 * clips. rows reads the matching list from the shared state and makes one HoverRow per entry;
 * history, cloud and clip rows close the panel and hand their text or clip to a paste handler,
 * while meeting rows open the meeting. Clip rows also share one hovered ID, follow the selection
 * and offer pinning by button or menu. Row callbacks outlive the drawing that made them, so they
 * capture their entry by value.
 */
#include "clipboard/ClipboardManager.hpp"
#include "clipboard/ClipboardMenuPolicy.hpp"
#include "common/Localization.hpp"
#include "delivery/DictationRemainder.hpp"
#include "design/QuickPanelPrimitives.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Menus.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/CompactHoverButton.hpp"
#include "quick/FlyoutView.hpp"
#include "quick/QuickMeetingRowLabel.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelListSection.hpp"

#include <algorithm>
#include <memory>

namespace marlet {

namespace ui = platform::ui;
using Kind = QuickPanelState::FlyoutKind;

namespace {

// Room kept free at the end of a clip row: the 20 wide pin frame plus 5 between it and the text.
constexpr double pinRoom = 25;

// The fixed width makes the texts of all rows start in the same column, whether a symbol or a
// number leads. The height is left to the icon.
ui::View rowIcon(ui::View icon, ui::Color color) {
    return icon.foreground(color).frame(16, std::nullopt);
}

// Drawn verbatim, because this is the user's text and not a key to translate. Only the display is
// shortened to one line; the row actions paste the full text they captured.
ui::View previewText(std::string_view text, const Water& w, const QuickPanelTypography& type) {
    return ui::Text::verbatim(QuickPanelSectionParts::previewLine(text))
        .font(type.regular15())
        .foreground(w.ink6())
        .lineLimit(1);
}

ui::View historyRow(const FlyoutView& flyout, std::size_t index, const std::string& text, const Water& w,
                    const QuickPanelTypography& type) {
    // Only the first row can light up, and only while insertLastHover is set. The other rows get a
    // clear fill, so the view has the same structure in both cases.
    const bool highlighted = index == 0 && flyout.state->insertLastHover.get();
    auto paste = [controller = flyout.controller, paste = flyout.listPaste, text] {
        // Closing comes before pasting, and the second argument of the paste handler tells it
        // which list the text came from.
        controller->close(false, "paste from list");
        if (paste) {
            paste(text, "history");
        }
    };
    auto row =
        ui::View(HoverRow{.w = w,
                          .action = std::move(paste),
                          .content =
                              [=] {
                                  return ui::HStack(
                                      {.spacing = 8},
                                      {rowIcon(ui::View(ui::Image::system("mic")).font(type.regular13()),
                                               highlighted ? w.accent() : w.ink7()),
                                       previewText(text, w, type)});
                              }})
            .background(ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous)
                            .fill(highlighted ? w.accentLine() : ui::Color::clear()))
            .accessibilityIdentifier("flyout.history." + std::to_string(index));
    // A dictation that reached its field only in part offers the rest.
    return DictationRemainder::rest(text) ? row.help(DictationRemainder::restActionText()) : row;
}

// Shows the item's title but pastes its text, so the two are captured separately.
ui::View cloudRow(const FlyoutView& flyout, const CloudActionHistoryItem& item, const Water& w,
                  const QuickPanelTypography& type) {
    auto paste = [controller = flyout.controller, paste = flyout.listPaste, text = item.text] {
        controller->close(false, "paste from list");
        if (paste) {
            paste(text, "cloud actions");
        }
    };
    return ui::View(
               HoverRow{.w = w,
                        .action = std::move(paste),
                        .content =
                            [=, title = item.title] {
                                return ui::HStack(
                                    {.spacing = 8},
                                    {rowIcon(ui::View(ui::Image::system("sparkles")).font(type.regular13()),
                                             w.ink7()),
                                     previewText(title, w, type)});
                            }})
        .id(item.id)
        .accessibilityIdentifier("flyout.cloud." + item.id);
}

// Unlike the text rows, this one sets its own height and leaves the click wholly to
// openMeetingRow, with a copy of the item.
ui::View meetingRow(const FlyoutView& flyout, const QuickMeetingItem& item, const Water& w) {
    return ui::View(HoverRow{.w = w,
                             .rowHeight = FlyoutView::meetingRowHeight,
                             .action = [controller = flyout.controller,
                                        item] { FlyoutView::openMeetingRow(*controller, item); },
                             .content =
                                 [item, w, layout = flyout.screenLayout] {
                                     return ui::View(QuickMeetingRowLabel{item, w, layout});
                                 }})
        .id(item.id)
        .accessibilityIdentifier("flyout.meeting." + item.id);
}

// Names what a click will do, not the present state: a pinned clip gets the title for unpinning.
std::string pinTitle(bool pinned) {
    return pinned ? Localization::string("clipboard.unpin", "Открепить")
                  : Localization::string("clipboard.pin", "Закрепить");
}

// Shared by the pin button and the menu. The refresh must come second, or the panel state would be
// refreshed from before the toggle.
void togglePin(ClipboardManager& clipboard, QuickPanelState& state, const std::string& id) {
    clipboard.togglePin(id);
    state.refresh();
}

void popUpClipMenu(ClipboardManager& clipboard, const std::shared_ptr<QuickPanelState>& state,
                   const ClipboardItem& clip) {
    // Decided once, as the menu is built. When pinning is not possible, the toggle stays visible
    // but disabled, and a second disabled item below it gives the limit as the reason.
    const bool canPin = clipboard.canPin(clip);
    auto menu = platform::Menu::make();
    auto toggle = platform::MenuItem::make(
        pinTitle(clip.pinned),
        [&clipboard, state, id = clip.id](platform::MenuItem&) { togglePin(clipboard, *state, id); });
    toggle->setEnabled(canPin);
    menu->addItem(toggle);
    if (!canPin) {
        auto limit = platform::MenuItem::make(
            Localization::string("clipboard.pin.limit", "Можно закрепить до 10 фрагментов"));
        limit->setEnabled(false);
        menu->addItem(limit);
    }
    platform::Desktop::current().menus().popUp(menu);
}

// The label is called again with the hover flag, which changes only the opacity of the border,
// from 0 to 0.28. The frame keeps its 20 by 18 size, so nothing moves under the pointer.
ui::View pinButton(const FlyoutView& flyout, const ClipboardItem& clip, const Water& w) {
    // The pin's type follows the geometry scale, while the row's text follows the typography
    // scale.
    const QuickPanelTypography pinType{flyout.screenLayout.geometryScale};
    const bool pinned = clip.pinned;
    ClipboardManager& clipboard = *flyout.clipboard;
    return ui::View(CompactHoverButton{
                        .action = [&clipboard, state = flyout.state,
                                   id = clip.id] { togglePin(clipboard, *state, id); },
                        .label =
                            [=](bool hovered) {
                                return ui::View(ui::Image::system(pinned ? "pin.fill" : "pin"))
                                    .font(pinType.regular10())
                                    .foreground(pinned ? w.accent() : w.ink7())
                                    .frame(20, 18)
                                    .background(ui::Shape::roundedRectangle(4, ui::CornerStyle::continuous)
                                                    .strokeBorder(w.accent().opacity(hovered ? 0.28 : 0),
                                                                  {.lineWidth = 0.5}));
                            }})
        .disabled(!clipboard.canPin(clip))
        .help(pinTitle(pinned))
        .accessibilityLabel(pinTitle(pinned))
        .accessibilityIdentifier("clips.pin." + clip.id);
}

// The hovered state is shared by the whole list, so at most one row counts as hovered. An empty
// value equals no ID and leaves every row plain.
ui::View clipRow(const FlyoutView& flyout, const ClipboardItem& clip,
                 ui::State<std::optional<std::string>> hovered, const Water& w,
                 const QuickPanelTypography& type) {
    const auto& clips = flyout.state->clips.get();
    const bool isHovered = hovered.get() == clip.id;
    const bool selected = flyout.state->clipboardSelectionID.get() == clip.id;
    // The number depends on the clip's place in the full list, so the list is passed along with
    // the ID. With shortcuts off, or no number for this clip, the clipboard symbol leads the row
    // instead.
    const auto number =
        flyout.clipboardNumberShortcuts ? ClipboardMenuPolicy::numberShortcut(clip.id, clips) : std::nullopt;
    ui::View lead =
        number
            ? ui::View(ui::Text::verbatim(std::to_string(*number)).font(type.medium12()).monospacedDigits())
                  .accessibilityIdentifier("clips.number." + clip.id)
            : ui::View(ui::Image::system("doc.on.clipboard")).font(type.regular13());
    // The clip is copied, so the row pastes what it showed even if the list has changed since it
    // was drawn.
    auto click = [controller = flyout.controller, clipboard = flyout.clipboard, state = flyout.state,
                  paste = flyout.clipboardPaste, clip] {
        // The right button asks for the row's menu.
        const auto event = platform::Desktop::current().application().currentEvent();
        // The event is read at the moment of the click. A right click returns here, before the
        // clip is moved to the front, the panel closed or anything pasted.
        if (event && event->type == platform::EventType::rightMouseUp) {
            popUpClipMenu(*clipboard, state, clip);
            return;
        }
        // The clip is moved to the front before the panel closes and the paste handler gets it.
        clipboard->bringToFront(clip.id);
        if (controller) {
            controller->close("clipboard row selected");
        }
        if (paste) {
            paste(clip);
        }
    };
    ui::View row = ui::View(HoverRow{.w = w,
                                     .action = std::move(click),
                                     .content =
                                         [lead, w, type, text = clip.text] {
                                             return ui::HStack({.spacing = 8}, {rowIcon(lead, w.ink7()),
                                                                                previewText(text, w, type)});
                                         }})
                       .accessibilityIdentifier("clips.row." + clip.id)
                       .accessibilitySelected(selected)
                       .padding({.trailing = clip.pinned || isHovered ? pinRoom : 0})
                       .background(ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous)
                                       .fill(selected ? w.accentLine() : ui::Color::clear()));
    std::vector<ui::View> layers{std::move(row)};
    // The same condition sets the trailing padding above, so text makes way exactly when a pin is
    // drawn. A pinned clip shows its pin without hovering, a recent one only under the pointer.
    if (clip.pinned || isHovered) {
        layers.push_back(pinButton(flyout, clip, w));
    }
    // Watched on the stack and not on the row, so moving from the text onto the pin button stays
    // inside the same hover.
    return ui::ZStack(ui::Alignment::trailing(), std::move(layers))
        .onHover([hovered, state = flyout.state, select = flyout.clipboardNumberShortcuts,
                  id = clip.id](bool inside) {
            if (inside) {
                // Going from row A to row B may report B's entry before A's exit. The hovered ID
                // is then already B, and the check in the other branch keeps A's late exit from
                // clearing it.
                hovered.set(id);
                if (select) {
                    // With number shortcuts on, the pointer also moves the selection. Leaving the
                    // row does not undo this, so the clip stays selected.
                    state->clipboardSelectionID.set(id);
                }
            } else if (hovered.get() == id) {
                hovered.set(std::nullopt);
            }
        })
        .id(clip.id);
}

// The first frame stretches the heading across the list with its text at the leading edge; the
// second fixes its scaled height.
ui::View groupHeading(bool pinned, const Water& w, const QuickPanelTypography& type, double s) {
    return ui::Text(pinned ? TableText{"clipboard.pinned", "Закреплённые"}
                           : TableText{"clipboard.recent", "Недавние"})
        .font(type.medium11())
        .foreground(w.ink8())
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .frame(std::nullopt, QuickPanelMetrics::k31 * s)
        .accessibilityIdentifier(pinned ? "clips.heading.pinned" : "clips.heading.recent");
}

} // namespace

namespace FlyoutViewParts {

ui::View rows(const FlyoutView& flyout, ui::Context& context) {
    const Water w = Water::current(context.environment().colorScheme);
    const QuickPanelTypography type{flyout.screenLayout.typographyScale};
    const double s = flyout.screenLayout.geometryScale;
    // The controller and the last scrolled ID are kept in view state so that they last from one
    // drawing to the next. Made afresh each time, the scroll check below would have nothing to
    // compare with.
    const auto scroller = context.state(std::make_shared<ui::ScrollController>()).get();
    const auto scrolledTo = context.state(std::make_shared<std::optional<std::string>>()).get();
    const auto hovered = context.state(std::optional<std::string>{});
    std::vector<ui::View> list;
    switch (flyout.kind) {
    case Kind::history: {
        const auto& history = flyout.state->history.get();
        for (std::size_t i = 0; i < history.size(); ++i) {
            // History entries are bare strings and two of them may be equal, so the position
            // serves as the row's identity.
            list.push_back(historyRow(flyout, i, history[i], w, type).id(i));
        }
        break;
    }
    case Kind::cloudActions:
        for (const auto& item : flyout.state->cloudActions.get()) {
            list.push_back(cloudRow(flyout, item, w, type));
        }
        break;
    case Kind::meetings:
        for (const auto& item : flyout.state->meetingRows.get()) {
            list.push_back(meetingRow(flyout, item, w));
        }
        break;
    case Kind::clips: {
        const auto& clips = flyout.state->clips.get();
        for (std::size_t i = 0; i < clips.size(); ++i) {
            // A heading goes before the first clip and wherever the pinned flag changes: pinned,
            // pinned, recent gives headings before clips 0 and 2. The test for 0 must come first,
            // because clips[i - 1] does not exist there. Each group gets a single heading only if
            // the list keeps its pinned clips together.
            if (i == 0 || clips[i - 1].pinned != clips[i].pinned) {
                list.push_back(groupHeading(clips[i].pinned, w, type, s));
            }
            list.push_back(clipRow(flyout, clips[i], hovered, w, type));
        }
        // Keeps the chosen clip in view, whether the keyboard or the pointer chose it.
        const auto& selection = flyout.state->clipboardSelectionID.get();
        // Scrolls only when the selection differs from the last one seen, so other redraws leave
        // the user's own scrolling alone. A cleared selection is remembered too, so choosing the
        // same clip again afterwards scrolls to it once more.
        if (selection && *scrolledTo != selection) {
            scroller->scrollTo(*selection);
        }
        *scrolledTo = selection;
        break;
    }
    // Other kinds have no rows here and give an empty scroll view.
    default:
        break;
    }
    return ui::ScrollView(
        {.showsIndicators = true, .controller = scroller},
        ui::VStack({.spacing = 0}, std::move(list)).padding(ui::EdgeInsets::horizontal(12 * s)));
}

// Also used by the clips header for its history link. The fixed size keeps the title and symbol
// whole on one line instead of letting a tight row cut them.
ui::View linkLabel(const InterfaceText& title, const std::string& symbol, const FlyoutView& flyout,
                   ui::Context& context) {
    const Water w = Water::current(context.environment().colorScheme);
    const QuickPanelTypography type{flyout.screenLayout.typographyScale};
    return ui::HStack(
               {.alignment = ui::VerticalAlignment::center, .spacing = 2 * flyout.screenLayout.geometryScale},
               {ui::Text(title), ui::View(ui::Image::system(symbol)).font(type.medium11())})
        .font(type.medium14())
        .foreground(w.accent())
        .lineLimit(1)
        .fixedSize();
}

} // namespace FlyoutViewParts

} // namespace marlet
