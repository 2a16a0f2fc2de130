#include "input/tap/InputTapRecovery.hpp"

namespace marlet {

InputTapRecovery::Notice InputTapRecovery::notice(bool& paid, bool tapEnabled, bool tripped,
                                                  const std::function<void()>& pay) {
    if (tripped || paid) {
        return Notice::alreadyPaid;
    }
    if (tapEnabled) {
        return Notice::echo;
    }
    paid = true;
    pay();
    return Notice::pays;
}

InputTapRecovery::StallStep InputTapRecovery::stallStep(bool& paid, bool tripped,
                                                        const std::function<bool()>& pay,
                                                        const std::function<void()>& resume) {
    if (!tripped || paid) {
        return StallStep::none;
    }
    paid = true;
    if (!pay()) {
        return StallStep::fuseRefused;
    }
    resume();
    return StallStep::resumeInPlace;
}

InputTapRecovery::TapStep InputTapRecovery::tapStep(bool& paid, bool tapEnabled, bool tripped,
                                                    const std::function<bool()>& pay,
                                                    const std::function<bool()>& reenable) {
    if (tapEnabled) {
        if (!tripped) {
            paid = false;
        }
        return TapStep::keep;
    }
    if (!paid) {
        paid = true;
        if (!pay()) {
            return TapStep::fuseRefused;
        }
    }
    if (!reenable()) {
        return TapStep::remove;
    }
    paid = false;
    return TapStep::restored;
}

} // namespace marlet
