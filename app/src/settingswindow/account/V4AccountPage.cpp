/*
 * Builds the account page from the account summary in the window state, which V4RootReactions
 * refreshes. Signed in, it shows a card with the identity and its actions above a delete button;
 * signed out, a single sign-in button. Signing in goes through the state's overlay, while the
 * other actions are functions handed in by the caller.
 */
#include "settingswindow/account/V4AccountPage.hpp"

#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4ButtonStyle.hpp"
#include "settings/kit/V4IconView.hpp"
#include "settings/kit/V4PageFrame.hpp"
#include "settings/kit/V4RoundedChrome.hpp"

namespace marlet {
namespace {

// The end radius in avatar() is worked out from this side and has to change with it.
constexpr double avatarSide = 34;

ui::View accountText(const InterfaceText& text, V4Font::Style style) {
    return V4Font::styled(ui::Text(text), style);
}

} // namespace

ui::View V4AccountPage::body() const {
    // The branch follows signedIn alone, so a signed-in account with an empty e-mail still gets
    // the card and the delete button.
    const V4AccountInfo& info = v4->info.get();
    std::vector<ui::View> rows;
    if (info.signedIn) {
        rows.push_back(identityCard(info).padding({.bottom = 22}));
        rows.push_back(deleteButton());
    } else {
        rows.push_back(signInButton());
    }
    ui::View content =
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(rows));
    return ui::View(V4PageFrame{V4Text("Account"), p, v4->compact, content})
        .accessibilityIdentifier("account-overview");
}

ui::View V4AccountPage::signInButton() const {
    // The action captures the state pointer and not this, because the page is a short-lived value
    // that may be gone by the time of the click.
    V4State* state = v4;
    return ui::Button(
               v4CaptionText(V4Text("Sign in"), true), [state] { state->setOverlay(V4Overlay::signin()); },
               V4ButtonStyle{p, true})
        .accessibilityIdentifier("account-sign-in");
}

ui::View V4AccountPage::avatar(const V4AccountInfo& info) const {
    // The end radius reaches the square's farthest corner from the light's centre.
    const ui::RadialGradient light{{{{ui::Color::hex(0x45CBC4), 0}, {ui::Color::hex(0x1B6F86), 0.72}}},
                                   {0.3, 0.25},
                                   0,
                                   34.88108369876142};
    return ui::ZStack(ui::Alignment::center(),
                      {ui::Shape::circle().fill(light),
                       ui::Shape::circle().strokeBorder(ui::Color::white().opacity(0.25), {.lineWidth = 0.5}),
                       accountText(InterfaceText::verbatim(info.initial()),
                                   {.size = 14, .weight = ui::FontWeight::semibold})
                           .foreground(ui::Color::white())})
        .frame(avatarSide, avatarSide)
        .accessibilityHidden();
}

// signOut and manageAccount start out empty, and calling an empty std::function throws, so the
// caller has to set them before the card can be clicked.
ui::View V4AccountPage::identityCard(const V4AccountInfo& info) const {
    std::vector<ui::View> names{
        accountText(InterfaceText::verbatim(info.displayName()),
                    {.size = 13.5, .weight = ui::FontWeight::medium, .lineHeight = 1.3})
            .foreground(p.ink())
            .lineLimit(1)};
    // Without an e-mail no second line is added, so the row centres the name alone instead of
    // leaving a gap under it.
    if (!info.email.empty()) {
        // A long address is cut at its end to keep one line, so the help text carries it in full.
        names.push_back(accountText(InterfaceText::verbatim(info.email), {.size = 12})
                            .foreground(p.sec())
                            .lineLimit(1)
                            .truncationMode(ui::TruncationMode::tail)
                            .textSelection()
                            .help(info.email)
                            .accessibilityIdentifier("account-email"));
    }
    // The unlimited width lets the names take the space that is left, which pushes both buttons to
    // the trailing edge; the leading alignment keeps the names next to the avatar.
    ui::View nameBlock =
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 1}, std::move(names))
            .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    // The same words serve as help for the pointer and as the accessibility hint, since the
    // button's caption does not say that it leaves the window.
    const InterfaceText opensInBrowser = V4Text("Opens in your browser");
    ui::View manage =
        ui::Button(ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 5},
                              {v4CaptionText(V4Text("Manage account")), V4IconView{V4Icon::out, 13, 1.6}}),
                   manageAccount, V4PlainButtonStyle{p})
            .help(opensInBrowser.resolved())
            .accessibilityHint(opensInBrowser.resolved())
            .accessibilityIdentifier("account-manage-on-website");
    ui::View signOutButton = ui::Button(v4CaptionText(V4Text("Sign out")), signOut, V4ButtonStyle{p, false})
                                 .accessibilityIdentifier("account-sign-out");
    return v4RoundedChrome(ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 12},
                                      {avatar(info), nameBlock, manage, signOutButton})
                               .padding({.top = 12, .leading = 18, .bottom = 12, .trailing = 18}),
                           p, std::nullopt, 14)
        .accessibilityIdentifier("account-identity");
}

// The click runs deleteAccount directly; this view puts no question in between.
ui::View V4AccountPage::deleteButton() const {
    return ui::Button(v4CaptionText(V4Text("Delete account")).foreground(p.warn()), deleteAccount,
                      V4PlainButtonStyle{p})
        .padding({.top = 10, .leading = 10, .trailing = 10})
        .accessibilityIdentifier("account-delete");
}

} // namespace marlet
