#pragma once

#include "platform/ui/View.hpp"
#include "presence/CursorDictationOrb.hpp"

namespace marlet {

namespace ui = platform::ui;

// The orb page's orb ("cursor-orb/index.html") at rest, drawn by the view itself for a surface that
// shows it where no page draws: this platform's web views load the page but draw nothing. The same
// look as the page gives a mode at a level (0...1): a halo in the mode's outer colour and a lit body
// from white through its inner colour to its outer one, sized to the square it is given.
namespace CursorOrbLook {

ui::View view(CursorOrbMode mode, float level);

} // namespace CursorOrbLook
} // namespace marlet
