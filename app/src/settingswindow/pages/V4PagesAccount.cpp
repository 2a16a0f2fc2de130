#include "settingswindow/account/V4AccountPage.hpp"
#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Least body: the sign-out, account deletion and manage-on-the-web actions are missing, so the page's
// buttons do nothing.
ui::View V4Pages::account() const {
    return V4AccountPage{.v4 = v4, .p = p, .signOut = [] {}, .manageAccount = [] {}, .deleteAccount = [] {}};
}

} // namespace marlet
