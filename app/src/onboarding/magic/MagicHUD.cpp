/*
 * Keeps the visibility and opacity of a card and a skip button, and builds a view tree from them
 * on request. The constructor picks the starting state from the guidance; update then moves it
 * once a frame, either straight from the scene's cast and charge or through a timed fade. Opacity
 * changes made there end in changed, whose callback lets the owner ask for the view again. Drawing
 * and hit testing both take their frames from layout, so the button is hit where it is drawn.
 */
#include "onboarding/magic/MagicHUD.hpp"

#include "common/InterfaceText.hpp"
#include "design/Smoothstep.hpp"
#include "onboarding/magic/MagicCopy.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/VisualEffect.hpp"

#include <algorithm>

namespace marlet {

namespace ui = platform::ui;

MagicHUD::MagicHUD(platform::Size bounds, bool showsSkipWithHint, MagicGuidance guidance,
                   std::optional<platform::Rect> inlineSkipFrame)
    : bounds_(bounds), inlineSkipFrame_(inlineSkipFrame), guidance_(guidance),
      showsSkipWithHint_(showsSkipWithHint) {
    if (guidance_ == MagicGuidance::silent) {
        cardHidden_ = true;
        buttonHidden_ = true;
        return;
    }
    // With showsSkipWithHint_ the hint is up from the first frame, with both opacities at 1.
    // Without it the card starts transparent and the button hidden, and the first showHint fades
    // the card in.
    if (guidance_ == MagicGuidance::delayedHint) {
        titleHidden_ = true;
        cardAlpha_ = showsSkipWithHint_ ? 1 : 0;
        buttonAlpha_ = cardAlpha_;
        buttonHidden_ = !showsSkipWithHint_;
        hintVisible_ = showsSkipWithHint_;
    } else if (inlineSkipFrame_) {
        // Only the immediate guidance gets here: no card, and a clear button over the given frame.
        // With delayedHint the same frame still places the button, but it keeps its visible label.
        cardHidden_ = true;
        inlineSkip_ = true;
    }
}

// The card is centred and its bottom edge sits at 0.69 of the height, at least 32 below the top
// while there is room, and never under 24. In 1440 by 900 the full card is 680 by 192 at x 380, y
// 621. At a height of 200 the room is -24, so y becomes 24. Title and body are relative to the
// card, skip to the whole bounds.
MagicHUD::Layout MagicHUD::layout() const {
    const bool compact = guidance_ == MagicGuidance::delayedHint;
    const double w = std::min(bounds_.width - 64, compact ? 520.0 : 680.0);
    const double h = compact ? 82 : 192;
    const double y = std::max(std::min(bounds_.height - h - 32, 0.69 * bounds_.height), 24.0);
    return {.card = {{(bounds_.width - w) / 2, y}, {w, h}},
            .title = {{24, 67}, {w - 48, 112}},
            .body = {{24, compact ? 24.0 : 28.0}, {w - 48, compact ? 34.0 : 32.0}},
            .skip = inlineSkipFrame_.value_or(platform::Rect{{32, 25}, {132, 34}})};
}

// Takes a point with a bottom-left origin, like the frames. Opacity plays no part: a button that
// is fading out still takes hits until the fade ends and hides it.
bool MagicHUD::hitTest(platform::Point point) const {
    return guidance_ != MagicGuidance::silent && !buttonHidden_ && layout().skip.contains(point);
}

void MagicHUD::update(const MagicScene& scene, double now) {
    // Runs first, so a fade started below begins from this frame's opacity and not the last one's.
    advanceFade(now);
    switch (guidance_) {
    case MagicGuidance::silent:
        return;
    case MagicGuidance::delayedHint: {
        // Under reduced motion the hint is shown once and then stays, whatever hintDue says.
        if (scene.reducedMotion()) {
            if (!hintVisible_) {
                hintVisible_ = true;
                showHint(now);
            }
            return;
        }
        const bool due = scene.hintDue();
        // Only a change starts a fade. Starting one on every frame would reset its start time and
        // hold progress at 0.
        if (due != hintVisible_) {
            hintVisible_ = due;
            due ? showHint(now) : hideHint(now);
        }
        return;
    }
    case MagicGuidance::immediate: {
        // Full until the cast, then gone within 0.18 s. The charge dims the card as well, from
        // 0.15 down to nothing at 0.65: a charge of 0.4 before the cast gives 0.5. The button's
        // opacity is left alone.
        const double a = scene.isAwaitingCast() ? 1 : 1 - smoothstep<float>(scene.elapsed() / 0.18f);
        const double alpha = a * (1 - smoothstep<float>((scene.charge() - 0.15f) * 2));
        if (alpha != cardAlpha_) {
            cardAlpha_ = alpha;
            changed();
        }
        return;
    }
    }
}

void MagicHUD::showHint(double now) {
    if (showsSkipWithHint_) {
        buttonHidden_ = false;
    }
    // Starts from the current opacities, so a hint that returns halfway through fading out turns
    // around without a jump. Without the skip option the button heads for 0 and is hidden at the
    // end.
    fade_ = Fade{now, cardAlpha_, 1, buttonAlpha_, showsSkipWithHint_ ? 1.0 : 0.0, !showsSkipWithHint_};
    advanceFade(now);
}

void MagicHUD::hideHint(double now) {
    fade_ = Fade{now, cardAlpha_, 0, buttonAlpha_, 0, true};
    advanceFade(now);
}

void MagicHUD::advanceFade(double now) {
    if (!fade_) {
        return;
    }
    // The clamp makes a late frame land exactly on the target. Halfway through, at 0.12 s, a fade
    // from 0 to 1 stands at 0.5.
    const double progress = std::clamp((now - fade_->start) / fadeDuration, 0.0, 1.0);
    const double eased = smoothstep<float>(static_cast<float>(progress));
    cardAlpha_ = fade_->cardFrom + (fade_->cardTo - fade_->cardFrom) * eased;
    buttonAlpha_ = fade_->buttonFrom + (fade_->buttonTo - fade_->buttonFrom) * eased;
    if (progress >= 1) {
        // Hidden only at the end, so the button can fade out first. A button that was already
        // hidden stays so; only showHint brings it back.
        buttonHidden_ = buttonHidden_ || fade_->hidesButton;
        fade_.reset();
    }
    changed();
}

void MagicHUD::changed() const {
    if (onChange) {
        onChange();
    }
}

// From the layout's bottom-left frames to the view tree's top-left offsets.
ui::View MagicHUD::card(const Layout& frames) const {
    const auto& c = frames.card;
    const bool compact = guidance_ == MagicGuidance::delayedHint;
    // Layers go from back to front: the blur, a dark tint, then the texts.
    std::vector<ui::View> layers{ui::VisualEffect(ui::Material::hudWindow),
                                 ui::Shape::rectangle().fill(ui::Color::gray(0.055, 0.76))};
    if (!titleHidden_) {
        layers.push_back(ui::Text(InterfaceText::written([&] { return MagicCopy::title(); }))
                             .font(ui::Font::custom("Avenir Next", 35).weighted(ui::FontWeight::medium))
                             .foreground(ui::Color::white())
                             .multilineTextAlignment(ui::TextAlignment::center)
                             .lineLimit(std::nullopt)
                             .frame(frames.title.size.width, frames.title.size.height)
                             .offset(frames.title.minX(), c.size.height - frames.title.maxY()));
    }
    const auto bodyFont = compact ? ui::Font::custom("Avenir Next", 18).weighted(ui::FontWeight::medium)
                                  : ui::Font::custom("Avenir Next", 16);
    layers.push_back(ui::Text(InterfaceText::written([&] {
                         // MagicOnboarding passes the scene's reduced motion as
                         // showsSkipWithHint_, so this chooses the space bar wording over the
                         // mouse wording.
                         return showsSkipWithHint_ ? MagicCopy::reduced() : MagicCopy::body();
                     }))
                         .font(bodyFont)
                         .foreground(ui::Color::gray(1, 0.78))
                         .multilineTextAlignment(ui::TextAlignment::center)
                         .frame(frames.body.size.width, frames.body.size.height)
                         .offset(frames.body.minX(), c.size.height - frames.body.maxY()));
    const auto plate = ui::Shape::roundedRectangle(28);
    // The whole plate ignores hits, so the pointer over the card reaches what lies below it.
    return ui::ZStack(ui::Alignment::topLeading(), layers)
        .frame(c.size.width, c.size.height, ui::Alignment::topLeading())
        .clipShape(plate)
        .overlay(plate.strokeBorder(ui::Color::gray(1, 0.12)))
        .colorScheme(ui::ColorScheme::dark)
        .opacity(cardAlpha_)
        .allowsHitTesting(false)
        .accessibilityIdentifier("magic.card")
        .offset(c.minX(), bounds_.height - c.maxY());
}

ui::View MagicHUD::skipButton(const Layout& frames) const {
    const auto& s = frames.skip;
    // The callback as it is now: the view may outlive this HUD's wiring.
    auto action = [skip = onSkip] {
        if (skip) {
            skip();
        }
    };
    // The inline face is clear but still has the frame's size, which gives the button its area. It
    // carries no text, so the accessibility label below is what names it.
    ui::View label =
        inlineSkip_
            ? ui::View(ui::Shape::rectangle().fill(ui::Color::clear()))
            : ui::View(ui::Text(InterfaceText::written([&] { return MagicCopy::skip(); }))
                           .font(ui::Font::system(15, ui::FontWeight::medium))
                           .foreground(ui::Color::white())
                           .frame(s.size.width, s.size.height)
                           .background(ui::Shape::roundedRectangle(17).fill(ui::Color::gray(0.12, 0.96))));
    auto style = [](const ui::View& face, bool pressed) { return face.opacity(pressed ? 0.8 : 1); };
    return ui::Button(label.frame(s.size.width, s.size.height), action, style)
        .keyboardShortcut(platform::KeyCode::escape)
        .accessibilityLabel(MagicCopy::skip())
        .accessibilityIdentifier("magic.skip")
        .colorScheme(ui::ColorScheme::dark)
        .opacity(buttonAlpha_)
        .offset(s.minX(), bounds_.height - s.maxY());
}

ui::View MagicHUD::view() const {
    // This clear layer is all that the silent guidance draws.
    std::vector<ui::View> layers{ui::Shape::rectangle().fill(ui::Color::clear()).allowsHitTesting(false)};
    if (guidance_ != MagicGuidance::silent) {
        const auto frames = layout();
        if (!cardHidden_) {
            layers.push_back(card(frames));
        }
        if (!buttonHidden_) {
            layers.push_back(skipButton(frames));
        }
    }
    return ui::ZStack(ui::Alignment::topLeading(), layers)
        .frame(bounds_.width, bounds_.height, ui::Alignment::topLeading());
}

} // namespace marlet
