/*
 * Draws a shortcut on a picture of the keyboard. The binding is first turned into a set of key
 * codes; the body then walks the fixed rows and gives each key two flags, lit when its code is in
 * the set and down when it is also pressed. Each key animates its own press from those flags, and
 * the plate, the fade and the accessibility label are put around the finished rows.
 */
#include "onboarding/views/OnboardingKeyboard.hpp"

#include "design/F.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

#include <utility>

namespace marlet {
namespace {

using ui::Color;

// A key goes down faster than it comes back up.
constexpr double keyDownSeconds = 0.1;
constexpr double keyUpSeconds = 0.18;

// The left-hand key each modifier lights beside a key.
constexpr std::pair<std::uint64_t, std::int64_t> keyboardModifierKeys[] = {
    {ShortcutBinding::commandFlag, 55}, {ShortcutBinding::optionFlag, 58}, {ShortcutBinding::controlFlag, 59},
    {ShortcutBinding::shiftFlag, 56},   {ShortcutBinding::fnFlag, 63},
};

// Puts the legend first so that the rows below read like the keyboard; a plain letter key needs
// only its legend and code.
OnboardingKeycap keycap(std::string legend, std::int64_t code, double units = 1, bool half = false) {
    return {code, std::move(legend), units, half};
}

// One key, sinking while it is lit and the shortcut is held.
struct KeyboardKey {
    OnboardingKeycap cap;
    bool lit = false;
    bool down = false;

    bool operator==(const KeyboardKey&) const = default;

    // The face colours, scale and offset follow down alone, while the legend, outline and glow
    // need lit. The caller therefore has to pass down only for a lit key, as the keyboard's body
    // does.
    ui::View body(ui::Context& context) const {
        // Runs from 0 at rest to 1 when pressed, and every moving value below is computed from it,
        // so they stay in step. Halfway, at 0.5, a lit key has a glow of 0.675 opacity and 12.5
        // radius, a scale of 0.975 and an offset of 0.75.
        const double d =
            context.animated(down ? 1.0 : 0.0, ui::Animation::easeOut(down ? keyDownSeconds : keyUpSeconds));
        const double height = cap.half ? OnboardingKeyboard::halfKeyHeight : OnboardingKeyboard::keyUnit;
        const ui::Shape shape = ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous);
        const Color amber = OnboardingColor::amber();
        const ui::Gradient face{{{lerp(Color::rgb(0.2, 0.23, 0.24), Color::rgb(0.46, 0.33, 0.14), d), 0},
                                 {lerp(Color::rgb(0.045, 0.052, 0.055), Color::rgb(0.2, 0.14, 0.06), d), 1}}};
        ui::View legend =
            lit ? ui::Text::verbatim(cap.legend)
                      .font(F::roundedSemibold20())
                      .foreground(Color::white().opacity(0.98))
                : ui::Text::verbatim(cap.legend).font(F::medium11()).foreground(Color::white().opacity(0.5));
        const Color glow = lit ? amber.opacity(0.5 + 0.35 * d) : Color::clear();
        return legend.frame(OnboardingKeyboard::keyWidth(cap.units), height)
            .background(shape.fill(ui::LinearGradient{face, ui::UnitPoint::top(), ui::UnitPoint::bottom()}))
            .overlay(lit ? shape.stroke(amber, {.lineWidth = 2.4})
                         : shape.stroke(Color::white().opacity(0.1), {.lineWidth = 0.7}))
            .shadow(glow, 9 + 7 * d)
            .scaleEffect(1 - 0.05 * d, 1 - 0.05 * d)
            .offset(0, 1.5 * d)
            .accessibilityIdentifier("onboarding-key-" + std::to_string(cap.code));
    }
};

} // namespace

const OnboardingKeycap OnboardingKeyboard::downArrow{125, "↓", 1, true};

// Each row adds up to 14.5 units. Since keyWidth counts the gaps inside wide keys, each comes out
// at 14.5 * 59 - 7 = 848.5 points and the edges line up; a key made wider has to be balanced by
// another in its row. The codes name key positions and do not follow the legends' order, as G is 5
// and H is 4.
const std::array<std::vector<OnboardingKeycap>, 3>& OnboardingKeyboard::rows() {
    static const std::array<std::vector<OnboardingKeycap>, 3> all{{
        {keycap("⇪", 57, 1.75), keycap("A", 0), keycap("S", 1), keycap("D", 2), keycap("F", 3),
         keycap("G", 5), keycap("H", 4), keycap("J", 38), keycap("K", 40), keycap("L", 37), keycap(";", 41),
         keycap("'", 39), keycap("↩", 36, 1.75)},
        {keycap("⇧", 56, 2.25), keycap("Z", 6), keycap("X", 7), keycap("C", 8), keycap("V", 9),
         keycap("B", 11), keycap("N", 45), keycap("M", 46), keycap(",", 43), keycap(".", 47), keycap("/", 44),
         keycap("⇧", 60, 2.25)},
        {keycap("fn", 63), keycap("⌃", 59), keycap("⌥", 58), keycap("⌘", 55, 1.25), keycap("", 49, 5),
         keycap("⌘", 54, 1.25), keycap("⌥", 61), keycap("←", 123, 1, true), keycap("↑", upArrow, 1, true),
         keycap("→", 124, 1, true)},
    }};
    return all;
}

// Command with K gives {40, 55}, and the right Command key alone gives {54}. The right-hand
// modifiers 54, 60 and 61 light only when they are the binding's own key. A key outside the drawn
// rows, such as a digit, stays in the set but lights nothing.
std::set<std::int64_t> OnboardingKeyboard::highlightedCodes(const ShortcutBinding& binding) {
    std::set<std::int64_t> codes{binding.keyCode};
    if (binding.isModifierOnly()) {
        return codes;
    }
    const std::uint64_t flags = binding.displayModifiers();
    for (const auto& [flag, code] : keyboardModifierKeys) {
        if (flags & flag) {
            codes.insert(code);
        }
    }
    return codes;
}

ui::View OnboardingKeyboard::body() const {
    const std::set<std::int64_t> lit = highlightedCodes(binding);
    auto cell = [&](const OnboardingKeycap& cap) {
        return ui::View(KeyboardKey{cap, lit.contains(cap.code), lit.contains(cap.code) && pressed});
    };
    std::vector<ui::View> lines;
    for (const auto& row : rows()) {
        std::vector<ui::View> cells;
        for (const OnboardingKeycap& cap : row) {
            // The up arrow brings the down arrow with it as one column: two halves of 24.5 and a
            // gap of 3 make 52, the height of a full key.
            cells.push_back(cap.code == upArrow ? ui::VStack({.spacing = 3}, {cell(cap), cell(downArrow)})
                                                : cell(cap));
        }
        lines.push_back(
            ui::HStack({.alignment = ui::VerticalAlignment::bottom, .spacing = keyGap}, std::move(cells)));
    }
    const ui::Shape plate = ui::Shape::roundedRectangle(24, ui::CornerStyle::continuous);
    const ui::Gradient plateFill = dark ? ui::Gradient::colors({Color::gray(0.2), Color::gray(0.13)})
                                        : ui::Gradient::colors({Color::gray(0.93), Color::gray(0.8)});
    // The mask comes after the background, so the plate fades out at the top together with the
    // keys and is fully opaque from 40 percent of the height down.
    return ui::VStack({.spacing = keyGap}, std::move(lines))
        .padding(ui::EdgeInsets{16, 18, 18, 18})
        .background(plate.fill(ui::LinearGradient{plateFill, ui::UnitPoint::top(), ui::UnitPoint::bottom()})
                        .overlay(plate.stroke(Color::white().opacity(dark ? 0.1 : 0.85), {.lineWidth = 1}))
                        .shadow(Color::black().opacity(dark ? 0.42 : 0.16), 22, 0, 14))
        .mask(ui::LinearGradient{
            ui::Gradient{{{Color::clear(), 0}, {Color::black(), 0.4}, {Color::black(), 1}}},
            ui::UnitPoint::top(), ui::UnitPoint::bottom()})
        .layoutDirection(ui::LayoutDirection::leftToRight)
        .accessibilityElement(ui::AccessibilityChildren::ignore)
        .accessibilityLabel(ShortcutBinding::displayLabel(binding))
        .accessibilityIdentifier("onboarding-keyboard");
}

} // namespace marlet
