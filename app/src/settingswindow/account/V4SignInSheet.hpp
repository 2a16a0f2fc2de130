#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/State.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"
#include "settings/kit/V4BrandMark.hpp"

#include <optional>
#include <string>

namespace marlet {

class PrefsWindow;

// The sign-in card over the settings window while its overlay is the sign-in one. It offers Google
// (Apple and e-mail are listed as coming) and, once chosen, waits while the browser opens; the
// settings window closes it when the sign-in ends. Without a controller a choice only shows the wait.
struct V4SignInSheet {
    static constexpr double cardWidth = 330;

    // The name of the provider being opened; none while the person chooses.
    using Opening = std::optional<std::string>;

    V4State* v4 = nullptr;
    PrefsWindow* ctl = nullptr;
    V4Palette p;
    Opening opening{}; // what the sheet shows when it appears: the window always opens it choosing

    void close() const;
    ui::View providerButton(V4Provider provider, ui::State<Opening> opening) const;
    ui::View body(ui::Context& context) const;

private:
    ui::View choice(ui::State<Opening> opening) const;
    ui::View waiting(const std::string& provider) const;
    ui::View comingSoon(const V4Text& text) const;
    ui::View closeButton() const;
};

} // namespace marlet
