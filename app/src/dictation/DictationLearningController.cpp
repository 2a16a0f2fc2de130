#include "dictation/DictationLearningController.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

DictationLearningController& DictationLearningController::shared() {
    return platform::Platform::current().shared<DictationLearningController>();
}

// Least body: the correction dialog is not built yet.
void DictationLearningController::presentLearnDialog() {}

} // namespace marlet
