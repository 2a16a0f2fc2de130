#pragma once

namespace marlet {

class InputRouter;

// The areas that handle input (the dictation keys, the typing statistics, clipboard, quick actions,
// polish, layout switcher) take their steps in the input router, each given the shared objects its
// steps work on. At launch, before the taps start.
void registerInputHandlers(InputRouter& router);

} // namespace marlet
