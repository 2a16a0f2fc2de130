/*
 * Draws the sign-in card over a dimmed backdrop and switches its content between choosing a
 * provider and waiting for the browser. One optional name in the view's state decides which: empty
 * means choosing, and a provider button fills it and then asks the controller to sign in. The
 * sheet closes by clearing the state's overlay, which the close button and the backdrop both do.
 */
#include "settingswindow/account/V4SignInSheet.hpp"

#include "common/V4Text.hpp"
#include "design/MarletCloseIcon.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Spinner.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/keys/V4Orb.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {
namespace {

ui::Shape signInCorners(double radius) {
    return ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous);
}

ui::View signInText(const InterfaceText& text, double size, ui::FontWeight weight) {
    return V4Font::styled(ui::Text(text), {.size = size, .weight = weight});
}

// The name goes untranslated into the waiting line. Each provider other than Apple reads as Google
// here.
std::string providerName(V4Provider provider) {
    return provider == V4Provider::apple ? "Apple" : "Google";
}

} // namespace

void V4SignInSheet::close() const {
    v4->setOverlay(std::nullopt);
}

ui::View V4SignInSheet::body(ui::Context& context) const {
    // The member opening is just the starting value. What a button sets later lives in this state,
    // and setting it rebuilds the body with the other content.
    ui::State<Opening> shown = context.state(opening);
    ui::View content = shown.get() ? waiting(*shown.get()) : choice(shown);
    // The padding lies inside the fixed width, so the content gets 330 − 24 − 24 = 282 points. The
    // border takes no clicks, which leaves them to the card and its controls.
    ui::View card =
        content.padding({.top = 24, .leading = 24, .bottom = 16, .trailing = 24})
            .frame(cardWidth, std::nullopt)
            .background(signInCorners(14).fill(p.pop()).shadow(ui::Color::black().opacity(0.3), 30, 0, 24))
            .overlay(signInCorners(14).strokeBorder(p.ctlLine(), {.lineWidth = 0.5}).allowsHitTesting(false))
            .overlay(closeButton().padding({.top = 8, .trailing = 10}), ui::Alignment::topTrailing())
            .contentShape(signInCorners(14))
            .onTap([] {}) // a click on the card stays on the card
            .accessibilityIdentifier("signin-card");
    V4State* state = v4;
    // Lies below the card in the stack, so it receives the clicks beside the card and closes the
    // sheet. Without the card's own empty tap handler, a click on a bare part of the card could
    // fall through to here.
    ui::View backdrop = ui::Shape::rectangle()
                            .fill(ui::Color::hex(0x08141A, 0.3))
                            .contentShape(ui::Shape::rectangle())
                            .onTap([state] { state->setOverlay(std::nullopt); })
                            .accessibilityIdentifier("signin-backdrop");
    return ui::ZStack(ui::Alignment::center(), {backdrop, card}).accessibilityIdentifier("settings-signin");
}

// The parameter hides the member of the same name: it is the live state, passed on so that the
// button can change what the body shows. The two rows for providers still to come are plain text
// without an action.
ui::View V4SignInSheet::choice(ui::State<Opening> opening) const {
    return ui::VStack(
        {.alignment = ui::HorizontalAlignment::center, .spacing = 0},
        {ui::View(V4Orb{44}).padding({.bottom = 12}),
         signInText(V4Text("Sign in to Marlet"), 16, ui::FontWeight::bold),
         providerButton(V4Provider::google, opening).padding({.top = 14, .bottom = 8}),
         comingSoon(V4Text("Apple — coming soon")), comingSoon(V4Text("Email — coming soon")),
         signInText(V4Text("Speech is still recognized on this Mac."), 12, ui::FontWeight::regular)
             .foreground(p.ter())
             .padding({.top = 6})});
}

// For Google the line reads "Opening Google…". Nothing in this content leads back to the choice,
// so a person who gives up leaves by the close button or the backdrop.
ui::View V4SignInSheet::waiting(const std::string& provider) const {
    const V4Text line = V4Text("Opening %@…").filled({provider});
    return ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                      {ui::Spinner()
                           .frame(16, 16)
                           .padding({.top = 20, .bottom = 10})
                           .accessibilityIdentifier("signin-progress"),
                       signInText(line, 12.5, ui::FontWeight::regular).foreground(p.sec()),
                       signInText(V4Text("Continue in your browser"), 12, ui::FontWeight::regular)
                           .foreground(p.ter())
                           .padding({.bottom = 14})});
}

// Equal minimum and maximum heights fix the row at 32 points while its width stays free, so it
// lines up with the provider button, which has the same frame and corners.
ui::View V4SignInSheet::comingSoon(const V4Text& text) const {
    return signInText(text, 13, ui::FontWeight::medium)
        .foreground(p.ter())
        .frame(ui::FlexibleFrame{.maxWidth = ui::infinity, .minHeight = 32, .maxHeight = 32})
        .overlay(signInCorners(8).strokeBorder(p.ctlLine(), {.lineWidth = 1}))
        .padding({.bottom = 8});
}

ui::View V4SignInSheet::providerButton(V4Provider provider, ui::State<Opening> opening) const {
    const bool apple = provider == V4Provider::apple;
    // Apple's button contrasts with the scheme: black with white ink when light, white with black
    // ink when dark. Google's stays white with dark ink in both.
    const ui::Color fill = apple && !p.dark ? ui::Color::black() : ui::Color::white();
    const ui::Color ink =
        apple ? (p.dark ? ui::Color::black() : ui::Color::white()) : ui::Color::hex(0x1F1F1F);
    const V4Text title = apple ? V4Text("Continue with Apple") : V4Text("Continue with Google");
    ui::View label =
        ui::HStack(
            {.alignment = ui::VerticalAlignment::center, .spacing = 8},
            {ui::View(V4BrandMark{provider, !p.dark}).frame(15, 15).accessibilityIdentifier("signin-mark"),
             signInText(title, 13, ui::FontWeight::semibold).foreground(ink)})
            .frame(ui::FlexibleFrame{.maxWidth = ui::infinity, .minHeight = 32, .maxHeight = 32})
            .background(signInCorners(8).fill(fill));
    // The white fill would hardly stand out from a light card, so this button gets a thin grey
    // edge.
    if (!apple) {
        label = label.overlay(signInCorners(8).strokeBorder(ui::Color::hex(0xDADCE0), {.lineWidth = 1}));
    }
    // The action keeps its own copies of the pointer and the name, because the sheet value may be
    // gone when it runs.
    PrefsWindow* controller = ctl;
    std::string name = providerName(provider);
    return ui::Button(label,
                      [opening, controller, name] {
                          // The wait is set before the controller is called, so it shows even when
                          // there is no controller. The name serves that text alone, as signIn
                          // takes no provider.
                          opening.set(name);
                          if (controller) {
                              controller->signIn();
                          }
                      })
        .accessibilityIdentifier(apple ? "signin-apple" : "signin-google");
}

// The icon carries no text, so the label gives accessibility a name for the button.
ui::View V4SignInSheet::closeButton() const {
    V4State* state = v4;
    return ui::Button(MarletCloseIcon{16, p.ter()}, [state] { state->setOverlay(std::nullopt); })
        .accessibilityLabel(V4Text("Close").resolved())
        .accessibilityIdentifier("signin-close");
}

} // namespace marlet
