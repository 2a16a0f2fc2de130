/*
 * Fills in the Account page: signing out and deleting the account go through act(), so they do
 * nothing without a controller, while opening the account website needs none.
 */
#include "account/AccountWebsite.hpp"
#include "platform/desktop/Desktop.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/account/V4AccountPage.hpp"
#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

ui::View V4Pages::account() const {
    return V4AccountPage{
        .v4 = v4,
        .p = p,
        .signOut = act(&PrefsWindow::signOut),
        .manageAccount = [] { platform::Desktop::current().workspace().openURL(accountWebsite()); },
        .deleteAccount = act(&PrefsWindow::deleteAccount),
        .typingToolsAvailable = st->typingToolsAvailable.get()};
}

} // namespace marlet
