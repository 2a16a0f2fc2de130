/*
 * Builds the Appearance page: a first group of style cards, position chips and a preview, then
 * rows for the cursor orb, window theme and hover menu. Controls are drawn from the values held in
 * st or local at build time, and a pick only calls a setter, so the new choice shows when the page
 * is built again. File-local helpers draw the cards and chips, and appearance() places them and
 * the V4Pages controls in groups. Setters go through the window controller and are skipped when it
 * is null; the cursor orb writes to local instead.
 */
#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/DrawAhead.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "presence/MarletPreviewArtwork.hpp"
#include "quick/QuickMenuSections.hpp"
#include "settings/kit/V4Group.hpp"
#include "settings/kit/V4Seg.hpp"
#include "settings/kit/V4Switch.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "settingswindow/pages/V4ScreenPreview.hpp"

namespace marlet {
namespace {

// The thumbnail is a string_view and owns no text, so it must point at characters that outlive the
// list, as the string literals below do.
struct StyleCardChoice {
    AppOrbStyle style;
    V4Text title;
    V4Text subtitle;
    std::string_view thumbnail;
};

// The list is built once and then reused, so it holds V4Text rather than finished strings;
// styleCard resolves them at each build, in the language then in force. The cards appear in this
// order.
const std::vector<StyleCardChoice>& styleCardChoices() {
    static const std::vector<StyleCardChoice> choices{
        {AppOrbStyle::light, V4Text("Glow"), V4Text("Warm rays and sparks"), "marlet-light-native-dark"},
        {AppOrbStyle::water, V4Text("Water drop"), V4Text("Dark drop with a glint"), "marlet-water-top"},
    };
    return choices;
}

const std::vector<std::pair<PresenceStyle, V4Text>>& positionChipChoices() {
    static const std::vector<std::pair<PresenceStyle, V4Text>> choices{
        {PresenceStyle::drop, V4Text("Top")},
        {PresenceStyle::barIcon, V4Text("Menu bar")},
        {PresenceStyle::dropBottomLeft, V4Text("Bottom left")},
        {PresenceStyle::dropBottomRight, V4Text("Bottom right")},
    };
    return choices;
}

// The button style returns the label untouched and ignores its second argument, so the face passed
// in is all that is drawn. The face itself therefore has to show the selection, as
// appearanceChoiceFace does.
ui::View plainTapArea(ui::View face, std::function<void()> action) {
    return ui::Button(std::move(face), std::move(action), [](const ui::View& label, bool) { return label; });
}

// The choice's rounded face: filled and outlined in the accent when selected.
ui::View appearanceChoiceFace(ui::View content, bool selected, double radius, const V4Palette& p) {
    // One shape gives the fill, the outline and the tap area, so they share corners at either
    // radius used here, 12 for cards and 9 for chips. An unselected face has a clear fill, so the
    // tap area is set explicitly.
    const ui::Shape shape = ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous);
    return content.background(shape.fill(selected ? p.sel() : ui::Color::clear()))
        .overlay(shape.strokeBorder(selected ? p.acc() : p.line(), {.lineWidth = selected ? 2.0 : 1.0}))
        .contentShape(shape);
}

ui::View appearanceSectionHeader(const V4Text& title, const V4Palette& p) {
    return V4Font::styled(
               ui::Text(uppercasedForInterface(title.resolvedString())),
               {.size = 12, .weight = ui::FontWeight::semibold, .lineHeight = 1.4, .tracking = 0.06})
        .foreground(p.ter())
        .padding({2, 2, 2, 0});
}

// Shows a crop of the artwork on a dark tile. The picture is laid out 78 points wide, more than
// the 52 by 36 tile, and aligned to the top. A 200 by 200 picture becomes 78 by 78, loses 13
// points at each side and shows its top 36.
ui::View styleThumbnail(std::string_view name) {
    std::vector<ui::View> layers{ui::Shape::rectangle().fill(ui::Color::hex(0x0B1016))};
    // A picture that is absent or has no width is left out and the plain dark tile remains. The
    // width test also keeps the height calculation below from dividing by zero.
    if (const std::shared_ptr<const ui::Bitmap> picture = MarletPreviewArtwork::image(name);
        picture && picture->width() > 0) {
        // Starting from 78.0 keeps the whole expression in floating point, so the proportions are
        // not cut to whole numbers: 300 by 200 gives a height of 52.
        layers.push_back(
            ui::View(ui::Image::bitmap(picture, std::string(name), MarletPreviewArtwork::pixelsPerPoint)
                         .resizable())
                .frame(78, 78.0 * picture->height() / picture->width()));
    }
    return ui::ZStack(ui::Alignment::top(), std::move(layers))
        .frame(52, 36, ui::Alignment::top())
        .clipShape(ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous));
}

ui::View styleCard(const StyleCardChoice& choice, const V4Pages& pages) {
    const V4Palette& p = pages.p;
    const bool selected = pages.st->orbStyle.get() == choice.style;
    ui::View texts = ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
        {V4Font::styled(ui::Text(choice.title.resolvedString()), {.size = 13, .weight = ui::FontWeight::bold})
             .foreground(selected ? p.acc() : p.ink()),
         V4Font::styled(ui::Text(choice.subtitle.resolvedString()), {.size = 12, .lineHeight = 1.3})
             .foreground(p.sec())});
    ui::View card = ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10},
                               {styleThumbnail(choice.thumbnail), texts, ui::Spacer(0)})
                        .padding(6);
    // The action runs after this build is over, so it copies the controller pointer and the style
    // instead of referring to pages, which may be gone by then. The identifier uses the style's
    // raw name, not its title, and so does not change with the language.
    return plainTapArea(appearanceChoiceFace(std::move(card), selected, 12, p),
                        [c = pages.ctl, style = choice.style] {
                            if (c) {
                                c->setOrbStyle(style);
                            }
                        })
        .accessibilityIdentifier(std::string("appearance-style-") +
                                 std::string(OrbStyle::names.rawValue(choice.style)));
}

ui::View positionChip(PresenceStyle placement, const V4Text& title, const V4Pages& pages) {
    const V4Palette& p = pages.p;
    const bool selected = pages.st->presence.get() == placement;
    ui::View label =
        V4Font::styled(ui::Text(title.resolvedString()),
                       {.size = 12, .weight = selected ? ui::FontWeight::semibold : ui::FontWeight::regular})
            .foreground(selected ? p.acc() : p.sec())
            .frame({.minWidth = 10, .maxWidth = ui::infinity, .minHeight = 40, .maxHeight = 40});
    return plainTapArea(appearanceChoiceFace(std::move(label), selected, 9, p), [c = pages.ctl, placement] {
        if (c) {
            c->setPresenceStyle(placement);
        }
    });
}

// The preview gets the same two stored values that mark the selected card and chip, so all three
// agree within one build. Both columns have unbounded width and split the group between them.
ui::View onScreenGroupContent(const V4Pages& pages) {
    std::vector<ui::View> styleColumn{appearanceSectionHeader(V4Text("Style"), pages.p)};
    for (const StyleCardChoice& choice : styleCardChoices()) {
        styleColumn.push_back(styleCard(choice, pages));
    }
    std::vector<ui::View> chipRows;
    const auto& chips = positionChipChoices();
    // Chips are laid out in pairs: with four choices i is 0, then 2, and the loop ends at 4. An
    // entry without a partner would get no chip, so the list has to stay even in number. Adding to
    // i, rather than subtracting from the unsigned size, keeps the test right for an empty list.
    for (std::size_t i = 0; i + 1 < chips.size(); i += 2) {
        chipRows.push_back(
            ui::HStack({.spacing = 6}, {positionChip(chips[i].first, chips[i].second, pages),
                                        positionChip(chips[i + 1].first, chips[i + 1].second, pages)}));
    }
    ui::View positionColumn = ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 6},
                                         {appearanceSectionHeader(V4Text("Position"), pages.p),
                                          ui::VStack({.spacing = 6}, std::move(chipRows))});
    return ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 16},
                      {ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 16},
                                  {ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 6},
                                              std::move(styleColumn))
                                       .frame({.maxWidth = ui::infinity}),
                                   positionColumn.frame({.maxWidth = ui::infinity})}),
                       V4ScreenPreview{pages.st->orbStyle.get(), pages.st->presence.get(), pages.p}})
        .padding({16, 16, 18, 16});
}

// Joins a segmented control to a controller setter given as a member pointer. The setter must take
// exactly Value, by value; a setting that needs a conversion builds its own V4Seg. Calling through
// a null controller would be undefined, so the pick tests it first.
template <class Value>
ui::View appearanceSegments(std::vector<std::pair<Value, std::string>> options, Value value,
                            const V4Pages& pages, void (PrefsWindow::*set)(Value)) {
    return V4Seg<Value>{.options = std::move(options),
                        .value = value,
                        .p = pages.p,
                        .pick = [c = pages.ctl, set](const Value& picked) {
                            if (c) {
                                (c->*set)(picked);
                            }
                        }};
}

} // namespace

// The flip reads local again when it runs, so it inverts the value of that moment and not the one
// drawn. local must be set, as it is used without a test.
ui::View V4Pages::cursorOrbSwitch() const {
    return ui::View(V4Switch{.on = local->cursorOrb(),
                             .disabled = false,
                             .p = p,
                             .action = [l = local] { l->setCursorOrb(!l->cursorOrb()); }})
        .accessibilityIdentifier("appearance-cursor-orb");
}

ui::View V4Pages::windowThemeChoice() const {
    // The windows drawn ahead in the other scheme while it shows, for the change it offers.
    return appearanceSegments<AppAppearance>({{AppAppearance::system, V4Text::localized("Same as macOS")},
                                              {AppAppearance::light, V4Text::localized("Light")},
                                              {AppAppearance::dark, V4Text::localized("Dark")}},
                                             st->appearance.get(), *this, &PrefsWindow::setAppearance)
        .preference<ui::DrawAhead::OffersAppearanceChoice>(true);
}

ui::View V4Pages::hoverMenuStyleChoice() const {
    return appearanceSegments<QuickMenuStyle>({{QuickMenuStyle::full, V4Text::localized("Full")},
                                               {QuickMenuStyle::strip, V4Text::localized("Strip")},
                                               {QuickMenuStyle::wings, V4Text::localized("Brow wings")}},
                                              st->quickMenuStyle.get(), *this,
                                              &PrefsWindow::setQuickMenuStyle);
}

// The state records which sections are hidden, so the switch is on when its section is absent from
// the set: with an empty set all three rows are on, and with only clips in it just the clipboard
// row is off. The header declares the parameter as PrefsState::FlyoutKind; both names must stay
// one type for this definition to match.
ui::View V4Pages::hoverMenuSectionSwitch(QuickPanelState::FlyoutKind section) const {
    return ui::View(V4Switch{.on = !st->quickMenuHidden.get().contains(section),
                             .disabled = false,
                             .p = p,
                             .action =
                                 [c = ctl, section] {
                                     if (c) {
                                         c->toggleQuickMenuSection(section);
                                     }
                                 }})
        .accessibilityIdentifier("appearance-section-" + std::string(QuickMenuSections::rawName(section)));
}

ui::View V4Pages::appearance() const {
    const PresenceStyle presence = st->presence.get();
    // Only the hover menu's hint depends on this. With wings stored and a bottom corner chosen,
    // the hint says that the strip opens there, while the choice itself still shows wings.
    const bool bottom =
        presence == PresenceStyle::dropBottomLeft || presence == PresenceStyle::dropBottomRight;
    const QuickMenuStyle menuStyle = st->quickMenuStyle.get();
    std::vector<ui::View> groups;
    groups.push_back(V4Group{
        .title = V4Text::localized("Marlet on screen"),
        .titleBadge = std::nullopt,
        .foot = ui::Text(
            presence == PresenceStyle::barIcon
                ? V4Text::localized("In the menu bar Marlet shows just an icon that comes alive while "
                                    "recording.")
                : V4Text::localized("This is how Marlet looks while you dictate, at actual size.")),
        .p = p,
        .rows = {onScreenGroupContent(*this)}});
    groups.push_back(
        group(std::nullopt,
              {row(V4Text::localized("Cursor orb"),
                   V4Text::localized("Reacts to your voice: yellow for dictation, blue for voice commands"),
                   cursorOrbSwitch()),
               row(V4Text::localized("Window theme"), V4Text::localized("Changes all windows at once"),
                   windowThemeChoice()),
               row(V4Text::localized("Hover menu"),
                   menuStyle == QuickMenuStyle::wings && bottom
                       ? V4Text::localized("A bottom corner has no brow, so the strip opens there")
                       : V4Text::localized("What opens when you point at Marlet"),
                   hoverMenuStyleChoice()),
               row(V4Text::localized("AI replies in the menu"), std::nullopt,
                   hoverMenuSectionSwitch(QuickPanelState::FlyoutKind::cloudActions)),
               row(V4Text::localized("Clipboard in the menu"), std::nullopt,
                   hoverMenuSectionSwitch(QuickPanelState::FlyoutKind::clips)),
               row(V4Text::localized("Meetings in the menu"), std::nullopt,
                   hoverMenuSectionSwitch(QuickPanelState::FlyoutKind::meetings))}));
    return frame(V4Text("Appearance"), std::move(groups));
}

} // namespace marlet
