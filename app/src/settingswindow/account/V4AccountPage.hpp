#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"

#include <functional>

namespace marlet {

// Least body: the sign-in button, the identity card with its avatar, name and e-mail, the manage
// button and the delete button are missing; the page is its titled frame with the display name.
// The account page of the settings window: who is signed in, read from the window's account summary,
// with the router's actions to sign out, manage the account on the web and delete it.
struct V4AccountPage {
    V4State* v4 = nullptr;
    V4Palette p;
    std::function<void()> signOut;
    std::function<void()> manageAccount;
    std::function<void()> deleteAccount;
    bool typingToolsAvailable = false;

    ui::View body() const;
};

} // namespace marlet
