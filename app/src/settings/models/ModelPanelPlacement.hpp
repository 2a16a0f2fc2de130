#pragma once

#include "common/InterfaceText.hpp"
#include "design/Water.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet::ModelPanelPlacement {

inline constexpr double cornerInset = 20;

// A borderless, non-activating floating panel at the pop-up menu level on every space, drawing its
// own rounded background, sized to its content's fitting size at `width`, again at each change of the
// interface language.
std::shared_ptr<platform::ui::HostingWindow> makePanel(platform::ui::View content, double width);
// The origin of a panel of `size` in the main screen's bottom-right corner; (0, 0) without a screen.
platform::Point cornerOrigin(platform::Size size);
// Whether a window is on screen to show a question over.
bool isShown(const std::shared_ptr<platform::Window>& window);
// A button of these panels: an optional symbol and the title, accent-tinted when `prominent`; the
// whole rounded face takes the clicks.
platform::ui::View button(const Water& water, bool prominent, std::optional<std::string> symbol,
                          const InterfaceText& title, std::function<void()> action, std::string identifier);

} // namespace marlet::ModelPanelPlacement
