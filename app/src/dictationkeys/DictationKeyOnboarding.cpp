#include "dictationkeys/DictationKeyOnboarding.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

struct Answers {
    DictationKeyOnboarding answers = DictationKeyOnboarding::live();
};

} // namespace

DictationKeyOnboarding& dictationKeyOnboarding() {
    return platform::Platform::current().shared<Answers>().answers;
}

} // namespace marlet
