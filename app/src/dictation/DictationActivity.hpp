#pragma once

namespace marlet {

// The dictations in flight, from the press to the end of their delivery.
class DictationActivity {
public:
    // Whether any dictation hold is registered.
    static bool isActive();
};

} // namespace marlet
