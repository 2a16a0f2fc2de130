#include "settingswindow/account/V4AccountPage.hpp"

#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "settings/kit/V4PageFrame.hpp"

namespace marlet {

ui::View V4AccountPage::body() const {
    return ui::View(V4PageFrame{V4Text("Account").resolvedString(), p, v4->compact,
                                V4Font::styled(ui::Text(v4->info.get().displayName()), {.size = 13.5})
                                    .foreground(p.ink())})
        .accessibilityIdentifier("account-overview");
}

} // namespace marlet
