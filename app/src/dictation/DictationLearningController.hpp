#pragma once

namespace marlet {

// The corrections the person teaches after a dictation. Main thread.
class DictationLearningController {
public:
    static DictationLearningController& shared();
    // The dialog that corrects the last dictation.
    void presentLearnDialog();
};

} // namespace marlet
