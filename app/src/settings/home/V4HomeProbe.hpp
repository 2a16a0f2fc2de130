#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/View.hpp"

#include <map>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// Where the home page's main parts lie in the window on a demonstration stand, by probe id, and which
// mark recorded each. Process-wide, main thread; an id is in both tables or in neither.
namespace V4HomeProbe {

using Frames = std::map<std::string, ui::Rect, std::less<>>;
using Owners = std::map<std::string, std::string, std::less<>>;

Frames frames();
void setFrames(Frames frames);
Owners owners();
void record(const std::string& id, const std::string& owner, const ui::Rect& frame);
// Only the mark that made the record takes it away, so a newer mark of the same id keeps its own.
void forget(const std::string& id, const std::string& owner);

} // namespace V4HomeProbe

// A probe mark around `content`: records its frame in the window under `id` on every layout that
// moves or resizes it, unless it sits in a measuring copy, and forgets it when it leaves.
struct V4HomeProbeMark {
    std::string id;
    ui::View content;

    ui::View body(ui::Context& context) const;
};

// `view` marked with `id` on a stand (MARLET_STAND_MIC set when it is built); unchanged elsewhere.
ui::View homeProbe(ui::View view, std::string id);

} // namespace marlet
