/*
 * Builds the share sheet: a dimmed backdrop with a card over it, the rendered preview on the left
 * and the controls on the right. The choices live in one state value made in body, which hands the
 * same snapshot to both halves. A control does not edit that snapshot: its action reads the state
 * again, changes one field and sets the whole value back. Copy and save work from the snapshot and
 * report through the same state, whose message the controls show as a status line. The sheet
 * closes by clearing the overlay in the window state.
 */
#include "design/MarletCloseIcon.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4ButtonStyle.hpp"
#include "settings/kit/V4Seg.hpp"
#include "settingswindow/home/V4ShareSheet.hpp"

#include <algorithm>

namespace marlet {
namespace {

ui::View styledText(const InterfaceText& text, V4Font::Style style) {
    return V4Font::styled(ui::Text(text), style);
}

ui::Shape rounded(double radius) {
    return ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous);
}

// A picker's action: the picked value into one of the choices.
template <class Field, class Value>
std::function<void(const Value&)> choose(ui::State<V4ShareSheet::Choices> state,
                                         Field V4ShareSheet::Choices::*field) {
    // The state is read when the pick happens, not when the control is built, so a field changed
    // in between by another control keeps its new value. Field and Value are separate because the
    // stored type can be wider: the background picker hands over a bool that lands in an optional.
    return [state, field](const Value& picked) {
        V4ShareSheet::Choices next = state.get();
        next.*field = picked;
        state.set(next);
    };
}

} // namespace

ui::View V4ShareSheet::body(ui::Context& context) const {
    ui::State<Choices> state = context.state(Choices{});
    Choices choices = state.get();
    // The padding is applied inside this width. The compact card leaves 600 - 2 * 20 - 22 - 250 =
    // 288 points for the controls, the roomy one 640 - 40 - 22 - 280 = 298.
    double width = v4->compact ? 600 : 640;
    ui::View card =
        ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 22},
                   {preview(choices), controls(choices, state)})
            .padding(20)
            .frame(width, std::nullopt)
            .background(rounded(20).fill(p.pop()).shadow(ui::Color::black().opacity(0.3), 30, 0, 24))
            .overlay(rounded(20).strokeBorder(p.ctlLine(), {.lineWidth = 0.5}).allowsHitTesting(false))
            .overlay(closeButton().padding({.top = 8, .trailing = 10}), ui::Alignment::topTrailing())
            .contentShape(rounded(20))
            .onTap([] {}); // a click on the card stays on the card
    // The tap action outlives this call, so it captures a copy of the pointer; naming v4 inside
    // the lambda would need this instead. The window state must outlive the view.
    V4State* state4 = v4;
    ui::View backdrop = ui::Shape::rectangle()
                            .fill(ui::Color::hex(0x08141A, 0.3))
                            .contentShape(ui::Shape::rectangle())
                            .onTap([state4] { state4->setOverlay(std::nullopt); })
                            .accessibilityIdentifier("share-backdrop");
    // Order matters here: the backdrop comes first and lies under the card, so only clicks beside
    // the card reach it.
    return ui::ZStack(ui::Alignment::center(), {backdrop, card}).accessibilityIdentifier("settings-share");
}

ui::View V4ShareSheet::preview(const Choices& choices) const {
    // The well has a fixed size for each layout, and the stack is framed to it below, so the card
    // keeps its shape when rendering gives no bitmap and the well stays bare.
    ui::Size well = v4->compact ? ui::Size{250, 312} : ui::Size{280, 350};
    std::vector<ui::View> layers = {rounded(14).fill(p.fill())};
    V4ShareImage image = shareImage(choices);
    if (std::optional<ui::Bitmap> bitmap = effects.render(image)) {
        ui::Size card = pixelSize(image.format);
        // The smaller ratio fits both sides and keeps the proportions, with at least 10 points
        // free around the image. A card of 1000 by 1250 in the 280 by 350 well gives min(330 /
        // 1250, 260 / 1000) = 0.26 and is drawn 260 by 325.
        double s = std::min((well.height - 20) / card.height, (well.width - 20) / card.width);
        // The bitmap is moved into shared storage that the image view can hold after this call
        // returns; the optional must not be read after this.
        auto pixels = std::make_shared<const ui::Bitmap>(std::move(*bitmap));
        layers.push_back(ui::Image::bitmap(pixels, "share-preview", 1)
                             .resizable()
                             .frame(card.width * s, card.height * s)
                             .clipShape(rounded(10))
                             .shadow(ui::Color::black().opacity(0.25), 13, 0, 10)
                             .accessibilityIdentifier("share-preview"));
    }
    return ui::ZStack(ui::Alignment::center(), std::move(layers)).frame(well.width, well.height);
}

ui::View V4ShareSheet::controls(const Choices& choices, ui::State<Choices> state) const {
    V4StatsModel model = statsModel();
    // An unset choice follows the theme. With a dark theme the picker shows Night while the choice
    // stays empty; picking Day stores false, and from then on the theme no longer decides.
    bool night = choices.night.value_or(p.dark);
    std::vector<ui::View> column = {
        styledText(V4Text("Share your results"),
                   {.size = 17, .weight = ui::FontWeight::bold, .lineHeight = 1.4})
            .padding({.bottom = 3}),
        styledText(V4Text("The image is made on this Mac and shows only what you select"), {.size = 12})
            .foreground(p.sec())
            .fixedSize(false, true),
        sectionTitle(V4Text("Format")),
        V4Seg<V4ShareFormat>{{{V4ShareFormat::post, V4Text("Post 4:5")},
                              {V4ShareFormat::square, V4Text("Square")},
                              {V4ShareFormat::story, V4Text("Story 9:16")}},
                             choices.format,
                             p,
                             choose<V4ShareFormat, V4ShareFormat>(state, &Choices::format)}
            .body()
            .accessibilityIdentifier("share-format"),
        sectionTitle(V4Text("Background")),
        V4Seg<bool>{{{true, V4Text("Night")}, {false, V4Text("Day")}},
                    night,
                    p,
                    choose<std::optional<bool>, bool>(state, &Choices::night)}
            .body()
            .accessibilityIdentifier("share-background"),
        sectionTitle(V4Text("What to show")),
    };
    for (const char* key : factKeys) {
        // The key is a C string, so it is wrapped to compare the characters and not the addresses.
        // Leaving the row out does not take the key out of the chosen set.
        if (std::string_view(key) == "pace" && !offersPace(model)) {
            continue;
        }
        column.push_back(factToggle(key, toggleText(key, model), choices.show.contains(key), state));
    }
    column.push_back(actionButtons(choices, state).padding({.top = 18}));
    // The minimum height holds the line's place while there is no message.
    column.push_back(styledText(choices.done, {.size = 12})
                         .foreground(p.accentColor())
                         .frame({.minHeight = 16, .alignment = ui::Alignment::leading()})
                         .padding({.top = 8})
                         .accessibilityIdentifier("share-status"));
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(column))
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()});
}

ui::View V4ShareSheet::sectionTitle(const V4Text& title) const {
    return styledText(InterfaceText(title).uppercased(),
                      {.size = 12, .weight = ui::FontWeight::semibold, .lineHeight = 1.4, .tracking = 0.09})
        .foreground(p.ter())
        .padding({.top = 16, .bottom = 6});
}

ui::View V4ShareSheet::factToggle(const std::string& key, const InterfaceText& text, bool on,
                                  ui::State<Choices> state) const {
    // The content shape makes the whole rectangle of the row take the click, the gap between box
    // and text included.
    return ui::Button(factToggleRow(text, on).contentShape(ui::Shape::rectangle()),
                      [state, key] {
                          Choices next = state.get();
                          // Erasing returns how many keys went: zero means the fact was off, so it
                          // is inserted. The flip goes by the stored set and not by the state the
                          // row was drawn with.
                          if (!next.show.erase(key)) {
                              next.show.insert(key);
                          }
                          state.set(next);
                      })
        .accessibilityIdentifier("share-fact-" + key);
}

ui::View V4ShareSheet::factToggleRow(const InterfaceText& text, bool on) const {
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 8},
                      {checkBox(on), styledText(text, {.size = 12.5, .lineHeight = 1.4})})
        .padding({.top = 4, .bottom = 4});
}

ui::View V4ShareSheet::checkBox(bool on) const {
    // Both layers are there in either state and only swap colours with clear, and the frame is
    // fixed at 16 points, so ticking a box does not shift the text beside it.
    std::vector<ui::View> layers = {
        rounded(5).fill(on ? p.accentColor() : ui::Color::clear()),
        rounded(5).strokeBorder(on ? ui::Color::clear() : p.ctlLine(), {.lineWidth = 1.5}),
    };
    if (on) {
        layers.push_back(styledText(InterfaceText::verbatim("✓"),
                                    {.size = 12, .weight = ui::FontWeight::bold, .lineHeight = 1.0})
                             .foreground(ui::Color::white()));
    }
    return ui::ZStack(ui::Alignment::center(), std::move(layers)).frame(16, 16);
}

ui::View V4ShareSheet::actionButtons(const Choices& choices, ui::State<Choices> state) const {
    // The actions run after this call, so they hold their own copy of the sheet and not a pointer
    // to it.
    V4ShareSheet sheet = *this;
    // Reads the state again when the message arrives, so a choice changed since the click is kept
    // and only the message is replaced. The image itself is made from the choices the buttons were
    // built with.
    auto report = [state](InterfaceText message) {
        Choices next = state.get();
        next.done = std::move(message);
        state.set(next);
    };
    return ui::HStack(
        {.alignment = ui::VerticalAlignment::center, .spacing = 8},
        {ui::Button(
             v4CaptionText(V4Text("Copy"), true),
             [sheet, choices, report] { sheet.copyImage(choices, report); }, V4ButtonStyle{p, true})
             .accessibilityIdentifier("share-copy"),
         ui::Button(
             v4CaptionText(V4Text("Save PNG"), false),
             [sheet, choices, report] { sheet.saveImage(choices, report); }, V4ButtonStyle{p, false})
             .accessibilityIdentifier("share-save")});
}

ui::View V4ShareSheet::closeButton() const {
    // Closes the same way as a click on the backdrop, again through a copied pointer.
    V4State* state = v4;
    return ui::Button(MarletCloseIcon{16, p.ter()}, [state] { state->setOverlay(std::nullopt); })
        .accessibilityLabel(V4Text("Close").resolved())
        .accessibilityIdentifier("share-close");
}

} // namespace marlet
