/*
 * Hands out the answers held by the current platform by reference, so that callers can replace
 * them in place.
 */
#include "quick/QuickPanelOnboarding.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

struct Answers {
    QuickPanelOnboarding answers = QuickPanelOnboarding::live();
};

} // namespace

QuickPanelOnboarding& quickPanelOnboarding() {
    return platform::Platform::current().shared<Answers>().answers;
}

} // namespace marlet
