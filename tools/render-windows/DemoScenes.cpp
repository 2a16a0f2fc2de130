// The view layer's demonstration: a card with most of what views draw (text styles and truncation,
// right-to-left text, a symbol on a gradient badge and a close mark in a circle, continuous corners,
// inside and dashed strokes, stacked shadows, radial glows centred outside the card, opacity, a switch
// drawn from an animatable value, a segmented row), in light and dark.
#include "platform/ui/ButtonControl.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PopUpButtonControl.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "tools/render-windows/SceneList.hpp"

namespace marlet::tools {
namespace {

using namespace platform::ui;

// Builds three still pictures out of plain views and hosted controls. A colour scheme picks one
// set of inks, and card hands that set to its smaller builders, so a colour changed there reaches
// every part that reads it. The card is assembled in order: rows first, then the glow behind them,
// then clip, border, shadows and margin. The controls scene takes no inks. Each view is built
// inside its scene's lambda, so registering a scene draws nothing.
struct Ink {
    // Both sets in inkFor fill these five by position, and all share one type, so a changed order
    // would still compile and swap colours silently.
    Color text, secondary, card, line, accent;
};

// Tests for dark alone; any other scheme gets the light set. The line colour is translucent in
// both (0.19 and 0.18), so it tints whatever lies beneath it.
Ink inkFor(ColorScheme scheme) {
    if (scheme == ColorScheme::dark) {
        return {Color::hex(0xD6E2E7), Color::hex(0x9DB2BB), Color::hex(0x16252C), Color::hex(0x96C8D7, 0.19),
                Color::hex(0x4FB3C9)};
    }
    return {Color::hex(0x10242B), Color::hex(0x4D6B74), Color::hex(0xFBFDFD), Color::hex(0x12404A, 0.18),
            Color::hex(0x1F7A8C)};
}

// The knob starts at the leading edge and is moved by its offset. Off leaves 2 points on the left;
// on puts its right edge at 18 + 18 = 36 of 38, again leaving 2. A change of track or knob width
// needs a new offset.
View demoSwitch(bool on, const Ink& ink) {
    return ZStack(
        Alignment::leading(),
        {Shape::capsule(CornerStyle::continuous).fill(on ? ink.accent : Color::hex(0xC3CFD3)).frame(38, 22),
         Shape::circle()
             .fill(Color::white())
             .frame(18, 18)
             .shadow(Color::black().opacity(0.25), 1, 0, 1)
             .offset(on ? 18 : 2, 0)});
}

// The row is 26 + 2 × 3 = 32 points high, and its widths follow the labels. The middle label is
// always the selected one.
View segmented(const Ink& ink) {
    std::vector<View> segments;
    const char* labels[] = {"Auto", "Always", "Never"};
    for (int i = 0; i < 3; ++i) {
        bool selected = i == 1;
        // The background comes after the padding and the frame, so the plate covers the full 26
        // points and the 12 on each side, not just the letters. Unselected labels get an empty
        // view and show the track.
        segments.push_back(Text::verbatim(labels[i])
                               .font(Font::system(12, selected ? FontWeight::medium : FontWeight::regular))
                               .foreground(selected ? ink.text : ink.secondary)
                               .padding({.leading = 12, .trailing = 12})
                               .frame(std::nullopt, 26)
                               .background(selected ? Shape::roundedRectangle(8, CornerStyle::continuous)
                                                          .fill(ink.card)
                                                          .shadow(Color::black().opacity(0.12), 1, 0, 1)
                                                    : View()));
    }
    return HStack({.spacing = 2}, segments)
        .padding(3)
        .background(Shape::roundedRectangle(10, CornerStyle::continuous).fill(ink.line));
}

View card(ColorScheme scheme) {
    Ink ink = inkFor(scheme);
    View badge =
        Image::system("waveform")
            .font(Font::system(11, FontWeight::medium))
            .foreground(Color::white())
            .frame(22, 22)
            .background(
                Shape::roundedRectangle(6, CornerStyle::continuous)
                    .fill(LinearGradient{Gradient::colors({Color::hex(0x2BB5C9), Color::hex(0x6A5AE0)}),
                                         UnitPoint::topLeading(), UnitPoint::bottomTrailing()}));
    // The title takes all the spare width, which pushes the close mark to the trailing edge.
    // Inside the card that leaves it 344 − 2 × 22 − 2 × 10 = 280 points.
    View header = HStack(
        {.alignment = VerticalAlignment::top, .spacing = 10},
        {badge,
         Text::verbatim("Delete the recording?")
             .font(Font::system(17, FontWeight::semibold))
             .foreground(ink.text)
             .frame({.maxWidth = infinity, .alignment = Alignment::leading()}),
         Shape::circle().strokeBorder(ink.line).frame(22, 22).overlay(
             Image::system("xmark").font(Font::system(10, FontWeight::semibold)).foreground(ink.secondary))});
    View paragraph =
        Text::verbatim("The recording and its transcript go to the bin. Notes you wrote stay in the meeting.")
            .font(Font::system(13))
            .lineSpacing(3)
            .foreground(ink.text);
    // One line with a middle cut keeps both the start of the path and the file name readable when
    // the row is too narrow.
    View truncated =
        HStack({.spacing = 8},
               {Text::verbatim("Head").font(Font::system(11)).foreground(ink.secondary),
                Text::verbatim("/Users/person/Library/Application Support/Marlet/models/parakeet.bin")
                    .font(Font::system(11).withMonospacedDigits())
                    .lineLimit(1)
                    .truncationMode(TruncationMode::middle)
                    .foreground(ink.text)});
    // The direction is set outside the frame, so it governs the frame's leading alignment as well
    // as the text.
    View arabic = Text::verbatim("مرحبا بالعالم — النص من اليمين إلى اليسار")
                      .font(Font::system(13))
                      .foreground(ink.text)
                      .frame({.maxWidth = infinity, .alignment = Alignment::leading()})
                      .layoutDirection(LayoutDirection::rightToLeft);
    // The second chip is padded before it gets its fixed width, so its text begins 10 points
    // inside the dashed outline.
    View chips = HStack(
        {.spacing = 6},
        {Text::verbatim("local")
             .font(Font::system(12, FontWeight::semibold))
             .foreground(ink.accent)
             .padding({1, 6, 1, 6})
             .background(Shape::roundedRectangle(5).fill(ink.accent.opacity(0.15))),
         Text::verbatim("+ word")
             .font(Font::system(12.5))
             .foreground(ink.secondary)
             .padding({.leading = 10, .trailing = 10})
             .frame(120, 24, Alignment::leading())
             .overlay(Shape::capsule().strokeBorder(ink.line, StrokeStyle{.lineWidth = 1, .dash = {3, 3}}))});
    // The spacer parts the switches from the two buttons, which are only styled text and carry no
    // action.
    View footer =
        HStack({.spacing = 8}, {demoSwitch(false, ink), demoSwitch(true, ink), Spacer(12),
                                Text::verbatim("Cancel")
                                    .font(Font::system(13))
                                    .foreground(ink.text)
                                    .padding({.leading = 12, .trailing = 12})
                                    .frame(std::nullopt, 30)
                                    .background(Shape::roundedRectangle(8).strokeBorder(ink.line)),
                                Text::verbatim("Delete")
                                    .font(Font::system(13, FontWeight::semibold))
                                    .foreground(Color::white())
                                    .padding({.leading = 14, .trailing = 14})
                                    .frame(std::nullopt, 30)
                                    .background(Shape::roundedRectangle(8).fill(Color::hex(0xD84A3A)))});
    // The padding lies inside the fixed width, so rows get 380 − 36 = 344 points. Height is left
    // to the content.
    View body = VStack({.alignment = HorizontalAlignment::leading, .spacing = 12},
                       {header, paragraph, truncated, arabic, segmented(ink), chips, footer})
                    .padding(18)
                    .frame(380, std::nullopt, Alignment::leading());
    // Centres are fractions of the card, so 1.1 and 1.08 lie below its bottom edge. Each glow ends
    // at the 0.7 stop, 182 points out for the first and 154 for the second, fading to its own
    // colour at zero opacity.
    View glow = ZStack(
        {Shape::rectangle().fill(ink.card),
         Shape::rectangle().fill(RadialGradient{
             Gradient{{{ink.accent.opacity(0.35), 0}, {ink.accent.opacity(0), 0.7}}}, {0.9, 1.1}, 0, 260}),
         Shape::rectangle().fill(
             RadialGradient{Gradient{{{Color::hex(0xF0A050, 0.22), 0}, {Color::hex(0xF0A050, 0), 0.7}}},
                            {0.1, 1.08},
                            0,
                            220})});
    // Order matters here: the clip rounds the glow's corners, while the shadows come after it so
    // that they are not cut off. The border lets clicks through to what it covers. The last
    // padding leaves the shadows room and makes the width 380 + 60 = 440, the width of the scene.
    return body.background(glow)
        .clipShape(Shape::roundedRectangle(16))
        .overlay(Shape::roundedRectangle(16).strokeBorder(ink.line).allowsHitTesting(false))
        .shadow(Color::black().opacity(scheme == ColorScheme::dark ? 0.35 : 0.12), 14, 0, 10)
        .shadow(Color::black().opacity(0.04), 1, 0, 1)
        .padding(30);
}

// Hosted controls as they draw themselves: a text field with its placeholder and one with text, a
// check box, a pop-up button.
View controls() {
    // The inner lambda copies the text because it may run after this call has returned. An empty
    // text lets the placeholder show.
    auto field = [](std::string text) {
        return Hosted<TextFieldControl>([text] {
                   auto f = std::make_unique<TextFieldControl>(TextFieldControl::Options{}, text);
                   f->placeholder = "Name";
                   f->insets = {3, 6, 3, 6};
                   f->drawsBackground = true;
                   f->bordered = true;
                   return f;
               })
            .frame(220, 24);
    };
    auto check = Hosted<ButtonControl>([] {
        auto b = std::make_unique<ButtonControl>(ButtonControl::Type::checkbox);
        b->title = "Don't ask again";
        b->font = Font::system(12);
        b->on = true;
        return b;
    });
    auto popup = Hosted<PopUpButtonControl>([] {
                     auto p = std::make_unique<PopUpButtonControl>();
                     p->addItems({"Parakeet", "Whisper"});
                     return p;
                 }).frame(160, 24);
    // The widest row gives 220 + 2 × 20 = 260, the scene's width. In height, three rows of 24,
    // three gaps of 12 and the padding take 148 of 170, leaving 22 for the check box.
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 12},
                  {field(""), field("Ada Lovelace"), check, popup})
        .padding(20);
}

} // namespace

void addDemoScenes(SceneList& scenes) {
    scenes.add(
        {.name = "demo-card-light", .size = {440, 370}, .view = [] { return card(ColorScheme::light); }});
    // The scheme is given twice: the argument picks the card's inks, the field sets the scene's
    // own scheme. Keep them the same.
    scenes.add({.name = "demo-card-dark",
                .size = {440, 370},
                .view = [] { return card(ColorScheme::dark); },
                .scheme = ColorScheme::dark,
                .background = Color::hex(0x0C1418)});
    scenes.add({.name = "demo-controls", .size = {260, 170}, .view = [] { return controls(); }});
}

} // namespace marlet::tools
