#pragma once

namespace marlet::platform::ui {

// What this thread keeps of what its windows drew, to draw them again sooner: the layers drawn lately,
// the shadows' patches and blurred masks, the images a stack drawn anew is composed in, the
// copy a band drawing draws whole in, the radial gradients' pixels shaded lately, the pictures read
// from files and those kept at the size they are drawn, the recent text layouts, the heap memory kept
// resident for drawing (DrawingMemory). Once no window on screen shows a picture (the last one closed
// or ordered out) it is all let go, and the pages it held given back to the system, those of the
// thread that decodes pictures ahead too. The fonts looked up stay for the process (FontLibrary).
namespace DrawingCaches {

void release();

} // namespace DrawingCaches
} // namespace marlet::platform::ui
