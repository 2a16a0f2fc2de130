// The sign-in sheet choosing and waiting, the provider marks at their sizes, and the account page
// signed in, signed in without an address and signed out, light and dark, over the settings backdrop.
#include "design/V4Glow.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/V4State.hpp"
#include "settings/kit/V4BrandMark.hpp"
#include "settingswindow/account/V4AccountPage.hpp"
#include "settingswindow/account/V4SignInSheet.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <memory>
#include <vector>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

// Common frame of the sheet and page scenes: the glow is first in the stack, so it lies behind the
// content, and the whole is fixed to the settings window's size with the scheme's ink as text
// colour.
ui::View accountBackdrop(ui::ColorScheme scheme, ui::View content) {
    const bool dark = scheme == ui::ColorScheme::dark;
    return ui::ZStack(ui::Alignment::topLeading(), {V4Glow{dark}, std::move(content)})
        .frame(V4State::windowSize.width, V4State::windowSize.height, ui::Alignment::topLeading())
        .foreground(V4Palette::current(scheme).ink());
}

// A state per drawing, kept for the tool's run: the views hold it by address.
V4State& accountSceneState(V4AccountInfo info) {
    static std::vector<std::unique_ptr<V4State>> states;
    // Each state is allocated on its own, so its address stays the same when the vector grows and
    // moves its pointers. Storing the states by value would break the views of earlier scenes.
    states.push_back(std::make_unique<V4State>());
    states.back()->info.set(std::move(info));
    return *states.back();
}

// The sheet gets a fresh signed-out state with the sign-in overlay set on it. An opening of
// std::nullopt draws the choice of provider; a provider's name draws the sheet waiting for that
// one.
ui::View signInSheet(ui::ColorScheme scheme, V4SignInSheet::Opening opening) {
    V4State& v4 = accountSceneState({});
    v4.setOverlay(V4Overlay::signin());
    return accountBackdrop(scheme,
                      ui::View(V4SignInSheet{&v4, nullptr, V4Palette::current(scheme), std::move(opening)})
                          .frame(V4State::windowSize.width, V4State::windowSize.height));
}

ui::View brandMarks(ui::ColorScheme scheme) {
    const bool dark = scheme == ui::ColorScheme::dark;
    std::vector<ui::View> marks;
    // Both providers are drawn at each side before the next size, giving six marks in one row.
    for (double side : {15.0, 32.0, 64.0}) {
        for (V4Provider provider : {V4Provider::apple, V4Provider::google}) {
            marks.push_back(ui::View(V4BrandMark{provider, dark}).frame(side, side));
        }
    }
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 18}, std::move(marks))
        .padding(20);
}

// The info is moved into a state of its own, so the signed-in and signed-out scenes cannot change
// each other. The three actions are empty: a drawing has nothing to sign out of or delete.
ui::View accountPage(ui::ColorScheme scheme, V4AccountInfo info) {
    V4State& v4 = accountSceneState(std::move(info));
    return accountBackdrop(scheme, V4AccountPage{.v4 = &v4,
                                            .p = V4Palette::current(scheme),
                                            .signOut = [] {},
                                            .manageAccount = [] {},
                                            .deleteAccount = [] {}});
}

} // namespace

// Runs its body once for light and once for dark. The suffix keeps the names of the two sets
// apart, and the view lambdas copy the scheme, since the loop variable is gone by the time a
// stored view is called.
void addAccountScenes(SceneList& scenes) {
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const std::string suffix = schemeSuffix(scheme);
        scenes.add({.name = "signin-sheet" + suffix,
                    .size = V4State::windowSize,
                    .view = [scheme] { return signInSheet(scheme, std::nullopt); },
                    .scheme = scheme,
                    .settles = true});
        scenes.add({.name = "signin-sheet-opening" + suffix,
                    .size = V4State::windowSize,
                    .view = [scheme] { return signInSheet(scheme, "Google"); },
                    .scheme = scheme,
                    .settles = true});
        // The size fits the row exactly in height: 64 for the largest mark and 2 * 20 of padding
        // make 104. In width, the marks take 2 * (15 + 32 + 64) = 222, five gaps of 18 take 90 and
        // the padding 40, which is 352 of 360.
        scenes.add({.name = "brand-marks" + suffix,
                    .size = {360, 104},
                    .view = [scheme] { return brandMarks(scheme); },
                    .scheme = scheme});
        scenes.add({.name = "account-page" + suffix,
                    .size = V4State::windowSize,
                    .view =
                        [scheme] {
                            return accountPage(scheme, {true, "anna@example.test"});
                        },
                    .scheme = scheme});
        scenes.add({.name = "account-page-signed-out" + suffix,
                    .size = V4State::windowSize,
                    .view = [scheme] { return accountPage(scheme, {}); },
                    .scheme = scheme});
        scenes.add({.name = "account-page-no-email" + suffix,
                    .size = V4State::windowSize,
                    .view =
                        [scheme] {
                            // Signed in with an empty address, which differs from the default info
                            // used for the signed-out page.
                            return accountPage(scheme, {true, ""});
                        },
                    .scheme = scheme});
    }
}

} // namespace marlet::tools
