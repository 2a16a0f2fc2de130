#pragma once

#include <functional>
#include <string_view>

namespace marlet::ScreenContextProbe {

using Print = std::function<void(std::string_view line)>;
// One line to standard output.
void printLine(std::string_view line);

// MARLET_SCREEN_CONTEXT_PROBE as an integer (optional sign, decimal digits); 0 when unset or not a
// number. 1 or more asks for the probe at launch, 2 or more adds text previews.
long long level();
// Whether the launch runs the probe: asked for, and a developer build; a probe asked for elsewhere
// is logged as refused, since it prints every application's window text.
bool startsAtLaunch(bool developerBuild);
// MARLET_OCR_PROBE is "1".
bool ocrProbeEnabled();

// Measures what accessibility (and, when asked, window OCR) yields for every running application, or
// reads one Safari window chosen by its title, and prints it. Main thread; returns when done.
void run(const Print& print = printLine);
// One window OCR attempt for the process, printed; waits up to 20 s, turning the main run loop.
void probeOCR(int pid, const Print& print = printLine);

} // namespace marlet::ScreenContextProbe
