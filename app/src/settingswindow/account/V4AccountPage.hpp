#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"

#include <functional>

namespace marlet {

// The account page of the settings window: who is signed in, read from the window's account summary,
// with the router's actions to sign out, manage the account on the web and delete it; signed out, a
// button that opens the sign-in sheet. It keeps no state of its own.
struct V4AccountPage {
    V4State* v4 = nullptr;
    V4Palette p;
    std::function<void()> signOut;
    std::function<void()> manageAccount;
    std::function<void()> deleteAccount;
    bool typingToolsAvailable = false;

    ui::View body() const;

private:
    ui::View signInButton() const;
    ui::View identityCard(const V4AccountInfo& info) const;
    ui::View avatar(const V4AccountInfo& info) const;
    ui::View deleteButton() const;
};

} // namespace marlet
