#pragma once

#include "design/Water.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "settingswindow/notices/ThirdPartyNotice.hpp"

namespace marlet {

// The sheet that credits the outside components and models the app uses: a header with a close
// button, one card per notice in a scrolling list, and a footer note, 680 by 600 points on the panel
// background of the appearance. It closes through the sheet's dismiss action (its button or Escape)
// and keeps no state.
struct ThirdPartyNoticesView {
    Water w;

    static constexpr ui::Size size{680, 600};

    ui::View body(ui::Context& context) const;

private:
    ui::View header(const ui::Environment& environment) const;
    ui::View card(const ThirdPartyNotice& notice) const;
    ui::View rule() const;
};

} // namespace marlet
