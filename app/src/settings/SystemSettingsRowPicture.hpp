#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/View.hpp"

#include <optional>

namespace marlet {

// A picture of the row of macOS System Settings where the person allows the app Accessibility: the
// app's icon and name and its switch, off, ringed in `ring`. It is drawn light or dark as macOS is
// (`dark`), whatever the app's own appearance, and reads as one element naming the settings path.
struct SystemSettingsRowPicture {
    static constexpr double height = 52;

    bool dark = false;
    platform::ui::Color ring;
    // None: the application's own icon.
    std::optional<platform::ui::Image> icon;

    platform::ui::View body() const;
};

} // namespace marlet
