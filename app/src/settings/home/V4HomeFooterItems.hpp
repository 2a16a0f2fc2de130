#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// The pieces a home stage's footer is made of besides its key line.
namespace V4HomeFooterItems {

// A plain one-line text button in the accent, as the settings link and the clipboard button are.
ui::View link(const InterfaceText& title, std::function<void()> action, const V4Palette& p);
// Two right-Shift caps and the line saying that pressing it twice fixes a word on demand.
ui::View onDemand(const V4Palette& p);
// The small cap of the right Shift drawn in that line.
ui::View flipKeycap(const V4Palette& p);

} // namespace V4HomeFooterItems
} // namespace marlet
