#include "dictation/DictationActivity.hpp"

#include "platform/runtime/Platform.hpp"

#include <set>

namespace marlet {
namespace {

struct Holds {
    std::int64_t last = 0;
    std::set<std::int64_t> active;
};

Holds& holds() {
    return platform::Platform::current().shared<Holds>();
}

} // namespace

// Least body: holds are counted, but the pipeline that ends them at delivery and the power
// assertion they take are not built yet.
std::int64_t DictationActivity::begin() {
    auto& state = holds();
    state.active.insert(++state.last);
    return state.last;
}

void DictationActivity::end(std::int64_t token) {
    holds().active.erase(token);
}

bool DictationActivity::isActive() {
    return !holds().active.empty();
}

} // namespace marlet
