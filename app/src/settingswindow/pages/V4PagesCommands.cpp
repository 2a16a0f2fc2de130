/*
 * Builds the settings page for voice commands, the assistant sign-in and the options for replies.
 * commands() puts the page together from top to bottom, and the other methods each supply one row
 * or control for it. Controls take what they show from PrefsState and send changes to PrefsWindow,
 * whose pointer may be null, so each callback that uses it checks it first. The page also changes
 * shape with the state: the sign-in row depends on the chosen route, and the signature editor on
 * its switch.
 */
#include "common/AppLanguage.hpp"
#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Binding.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Transaction.hpp"
#include "settings/home/V4ShortcutAccess.hpp"
#include "settings/keys/V4Key.hpp"
#include "settings/kit/V4Seg.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "settingswindow/pages/V4SignatureEditor.hpp"

namespace marlet {
namespace {

constexpr double signatureAnimation = 0.2;

// What the sign-in row shows for one login state. The action is a plain function pointer, so its
// lambdas can capture nothing and receive the window at the click. A filled button must come with
// an action, because codexSignInRow calls it without a null check; the states that leave it null
// have no button either.
struct SignInRow {
    V4Text hint;
    std::optional<V4Text> button; // none: the row has no control
    bool primary = false;
    void (*action)(PrefsWindow&) = nullptr;
};

// Maps each login state to a hint, an optional button and the call behind it. The switch has no
// default label, so a compiler that warns about unhandled enumerators can point at a newly added
// state.
SignInRow signInRow(CodexLoginState state) {
    switch (state) {
    case CodexLoginState::checking:
        return {V4Text("Checking sign-in…"), std::nullopt};
    case CodexLoginState::signedOut:
        return {V4Text("Sign in to run commands through your ChatGPT"), V4Text("Sign in"), true,
                [](PrefsWindow& c) { c.startCodexLogin(); }};
    case CodexLoginState::signingIn:
        return {V4Text("A browser is open — finish signing in there"),
                V4Text("Cancel").withContext("ChatGPT sign-in"), false,
                [](PrefsWindow& c) { c.cancelCodexLogin(); }};
    case CodexLoginState::signedInChatGPT:
        return {V4Text("Signed in — everything the AI does goes through your ChatGPT"), V4Text("Sign out"),
                false, [](PrefsWindow& c) { c.signOutChatGPT(); }};
    // An API key counts as signed in, yet the row still offers the primary "Sign in" button and
    // starts the same login as the signed-out state, since this route is meant for a ChatGPT
    // account.
    case CodexLoginState::signedInAPIKey:
        return {V4Text("Signed in with an API key — use your ChatGPT account instead"), V4Text("Sign in"),
                true, [](PrefsWindow& c) { c.startCodexLogin(); }};
    case CodexLoginState::unavailable:
        return {V4Text("Needs OpenAI’s Codex app"), V4Text("Codex website ↗"), false,
                [](PrefsWindow& c) { c.openCodexPage(); }};
    case CodexLoginState::failed:
        return {V4Text("Couldn’t check sign-in"), V4Text("Retry"), false,
                [](PrefsWindow& c) { c.checkCodexLogin(false); }};
    }
    // Reached only by a value outside the listed states; it gives a row with an empty hint and no
    // button.
    return {V4Text(""), std::nullopt};
}

// The key the voice commands are held with, by name in the text's language.
V4Text commandsHeroText(const PrefsState& st) {
    // If no key can be made from the stored one, the sentence names right Option instead, so the
    // hero never shows an unfilled placeholder.
    const std::optional<V4Key> key = V4Key::make(st.commandKey.get());
    return V4Text("Hold %@ and say: “reply briefly”, “translate to English”, “make it polite”.")
        .filled({key ? V4Text::Fill(key->label()) : V4Text::Fill(V4Text("right Option"))});
}

// Turning on waits for the microphone and Accessibility: the switch stays off until both are there.
void flipVoiceCommands(const V4Pages& page) {
    // The order of the tests matters. With a command key set, the flip turns commands off and
    // ensure(true) is skipped, so nobody is asked for access just to switch off. With no key set,
    // the flip goes on only if ensure(true) returns true.
    if (!page.ctl || (!page.st->commandKey.get() && !V4ShortcutAccess::ensure(true))) {
        return;
    }
    page.ctl->setCommandShortcutEnabled();
}

} // namespace

ui::View V4Pages::codexSignInRow(CodexLoginState state) const {
    const SignInRow shown = signInRow(state);
    ui::View control;
    if (shown.button) {
        // The action is copied into the closure because the local row description is gone by the
        // time of a click.
        control = button(
            *shown.button,
            [c = ctl, action = shown.action] {
                if (c) {
                    action(*c);
                }
            },
            shown.primary ? ButtonKind::primary : ButtonKind::secondary);
    }
    return row(InterfaceText::verbatim("ChatGPT"), shown.hint, std::move(control), std::nullopt,
               state == CodexLoginState::failed);
}

std::vector<ui::View> V4Pages::commandsSwitches() const {
    // There is no separate flag for voice commands: the switch counts as on exactly when a command
    // key is set, the same test flipVoiceCommands uses to tell the direction of a flip.
    return {row(V4Text("Voice commands"), std::nullopt,
                switchControl([](const PrefsState& state) { return state.commandKey.get().has_value(); },
                              flipVoiceCommands)),
            row(V4Text("Actions for selected text"), V4Text("Select text to see a button with actions"),
                switchControl([](const PrefsState& state) { return state.selectionActionsEnabled.get(); },
                              [](const V4Pages& page) {
                                  if (page.ctl) {
                                      page.ctl->toggleSelectionActions();
                                  }
                              }))};
}

ui::View V4Pages::commandRouteChoice() const {
    return V4Seg<ScreenCommandRoute>{
        .options = {{ScreenCommandRoute::currentCloud, InterfaceText::verbatim("Marlet")},
                    {ScreenCommandRoute::personalCodex, V4Text("My ChatGPT")}},
        .value = st->commandRoute.get(),
        .p = p,
        .pick = [c = ctl](const ScreenCommandRoute& picked) {
            if (c) {
                // The controller takes a bool here, not the enum: true stands for the personal
                // route and false for the other option.
                c->setCommandRoute(picked == ScreenCommandRoute::personalCodex);
            }
        }};
}

ui::View V4Pages::replyAutoInsertSwitch() const {
    return switchControl([](const PrefsState& state) { return state.autoInsertOn.get(); },
                         [](const V4Pages& page) {
                             if (page.ctl) {
                                 page.ctl->toggleScreenReplyAutoInsert();
                             }
                         });
}

// The value at the flip, not at the build: two flips before a rebuild turn it on and off again.
ui::View V4Pages::signatureSwitch() const {
    return switchControl([](const PrefsState& state) { return state.globalSignatureEnabled.get(); },
                         [](const V4Pages& page) {
                             if (!page.ctl) {
                                 return;
                             }
                             const bool on = page.st->globalSignatureEnabled.get();
                             // The change itself runs inside the animation, because it decides
                             // whether commands() includes the editor. The new value is fixed
                             // beforehand: a switch that was on calls setSignatureEnabled(false).
                             ui::withAnimation(ui::Animation::easeInOut(signatureAnimation),
                                               [c = page.ctl, on] { c->setSignatureEnabled(!on); });
                         })
        .accessibilityIdentifier("prefs-signature-switch");
}

ui::Binding<std::string> V4Pages::signatureBinding() const {
    // Reads go straight to the state at each call, while writes pass through the controller.
    // Without a controller an edit is dropped and the getter keeps returning the stored text.
    return {[st = st] { return st->globalSignature.get(); },
            [c = ctl](const std::string& text) {
                if (c) {
                    c->setSignature(text);
                }
            }};
}

ui::View V4Pages::commands() const {
    std::vector<ui::View> groups;
    groups.push_back(featureHero(V4Icon::bubble, V4Text("Say what to do with text"), commandsHeroText(*st),
                                 heroBadge(V4Text("cloud"), V4BadgeKind::cloud)));
    groups.push_back(group(std::nullopt, commandsSwitches()));

    std::vector<ui::View> route{row(V4Text("Service"), std::nullopt, commandRouteChoice())};
    // The login state is read and its row added only for the personal route; the other route needs
    // no sign-in here.
    if (st->commandRoute.get() == ScreenCommandRoute::personalCodex) {
        route.push_back(codexSignInRow(st->codexLoginState.get()));
    }
    groups.push_back(group(V4Text("Where to send"), std::move(route),
                           V4Text("Applies to commands, actions for selected text and meeting notes. "
                                  "Only what the action needs is sent: the command, the selected or "
                                  "window text, the meeting transcript. Marlet asks permission once.")));

    std::vector<ui::View> replies{
        row(V4Text("Insert the reply right away"), V4Text("⌘Z undoes it"), replyAutoInsertSwitch()),
        row(V4Text("Email signature"), V4Text("Append to email replies; the text is kept when turned off"),
            signatureSwitch())};
    // Turning the signature off just leaves the editor out of the group. Nothing here clears the
    // stored text, so it is back in the editor when the switch is turned on again.
    if (st->globalSignatureEnabled.get()) {
        replies.push_back(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 7},
                                     {V4SignatureEditor{signatureBinding(), p},
                                      V4Font::styled(ui::Text(V4Text("Return adds a new line")), {.size = 11})
                                          .foreground(p.sec())})
                              .padding({0, 18, 16, 18})
                              .accessibilityIdentifier("prefs-signature-editor"));
    }
    groups.push_back(group(V4Text("Replies"), std::move(replies)));
    return frame(V4Text("Voice commands"), std::move(groups));
}

} // namespace marlet
