#pragma once

#include "platform/ui/View.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace marlet {

class PrefsState;
class V4State;

namespace ui = platform::ui;

// What the settings window may show next, to be drawn ahead while it shows (DrawAhead): on History its
// other tabs, on Home its other features' stages, and the pages the rail lists just before and after
// the one shown, each as `root` draws the window for a state like the window's with that changed.
// Nothing while something lies over the page (an overlay, the notices sheet): what shows next is its.
namespace V4DrawAhead {

using Root = std::function<ui::View(V4State&)>;

std::vector<ui::View> views(const V4State& v4, const PrefsState& st, const Root& root);

} // namespace V4DrawAhead
} // namespace marlet
