#include "accessibility/AXCallSite.hpp"

#include "platform/runtime/Platform.hpp"

#include <mutex>

namespace marlet::AXMainThreadTripwire {
namespace {

struct Tally {
    std::mutex lock;
    std::map<AXCallSite, std::int64_t> counts;
};

Tally& tally() {
    return platform::Platform::current().shared<Tally>();
}

} // namespace

void record(const AXCallSite& site) {
    Tally& t = tally();
    std::lock_guard lock(t.lock);
    ++t.counts[site];
}

std::map<AXCallSite, std::int64_t> snapshot() {
    Tally& t = tally();
    std::lock_guard lock(t.lock);
    return t.counts;
}

void reset() {
    Tally& t = tally();
    std::lock_guard lock(t.lock);
    t.counts.clear();
}

} // namespace marlet::AXMainThreadTripwire
