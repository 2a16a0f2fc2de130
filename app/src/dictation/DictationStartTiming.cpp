#include "dictation/DictationStartTiming.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <mutex>

namespace marlet {
namespace {

struct Marks {
    std::mutex mutex;
    std::optional<platform::Date> keyDown;
    std::vector<std::pair<std::string, platform::Date>> marks;
};

Marks& current() {
    return platform::Platform::current().shared<Marks>();
}

} // namespace

void DictationStartTiming::begin(platform::Date keyDown) {
    auto& state = current();
    std::lock_guard lock(state.mutex);
    state.keyDown = keyDown;
    state.marks.clear();
}

void DictationStartTiming::mark(std::string_view name) {
    mark(name, platform::Clock::active().now());
}

void DictationStartTiming::mark(std::string_view name, platform::Date at) {
    auto& state = current();
    std::lock_guard lock(state.mutex);
    if (std::ranges::none_of(state.marks, [name](const auto& mark) { return mark.first == name; })) {
        state.marks.emplace_back(std::string(name), at);
    }
}

std::vector<std::string> DictationStartTiming::marks() {
    auto& state = current();
    std::lock_guard lock(state.mutex);
    std::vector<std::string> names;
    for (const auto& mark : state.marks) {
        names.push_back(mark.first);
    }
    return names;
}

// Least body: the marks are kept, but the latency report and its line are not written yet.
std::optional<std::string> DictationStartTiming::report() {
    return std::nullopt;
}

} // namespace marlet
