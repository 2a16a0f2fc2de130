#pragma once

#include "platform/runtime/Platform.hpp"

#include <string>
#include <utility>
#include <vector>

namespace marlet::testing {

// The answers from outside the process that the app awaits now, oldest first: what each is, and
// whether a test's clock waits for it (false: it runs in real time meanwhile).
inline std::vector<std::pair<std::string, bool>> awaitedAnswers() {
    std::vector<std::pair<std::string, bool>> found;
    for (const auto& answer : platform::Platform::current().activity().awaitedAnswers()) {
        found.emplace_back(answer.what, answer.holdsClock);
    }
    return found;
}

} // namespace marlet::testing
