#pragma once

#include "platform/ui/View.hpp"

#include <functional>

namespace marlet {
class PrefsState;
class V4State;
class V4Local;
} // namespace marlet

namespace marlet::tools {

// The settings window as its scenes draw it, with its title-bar buttons, over a model, interface
// state and local state of its own that `arrange` sets and that live for the whole run.
platform::ui::View settingsWindowScene(const std::function<void(PrefsState&, V4State&, V4Local&)>& arrange);

} // namespace marlet::tools
