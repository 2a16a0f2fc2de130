#pragma once

#include "design/MarletDialogSpecification.hpp"

namespace marlet {

// The corrections the person teaches after a dictation: fixing the last one, which becomes a learned
// replacement or a confirmed list scenario, and forgetting every learned replacement. It keeps
// nothing between runs. Main thread.
class DictationLearningController {
public:
    static DictationLearningController& shared();
    // The dialogs that correct the last dictation, one after another, each waiting for its answer.
    void presentLearnDialog();
    // The question the settings window asks before `forgetAll`; "delete" confirms it.
    static MarletDialogSpecification deleteAllSpecification();
    void forgetAll();
};

} // namespace marlet
