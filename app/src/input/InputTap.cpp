#include "input/InputTap.hpp"

namespace marlet {

// Keys of other applications are not tapped yet.
void startInputTap() {}
void stopInputTap() {}

} // namespace marlet
