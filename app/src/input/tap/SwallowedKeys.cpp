#include "input/tap/SwallowedKeys.hpp"

#include "platform/runtime/Platform.hpp"

#include <map>
#include <mutex>

namespace marlet::SwallowedKeys {
namespace {

struct Table {
    std::mutex lock;
    std::map<std::int64_t, double> expiries;
};

Table& table() {
    return platform::Platform::current().shared<Table>();
}

} // namespace

void swallow(std::int64_t keyCode, double now) {
    auto& t = table();
    std::lock_guard guard(t.lock);
    t.expiries[keyCode] = now + lifetime;
}

bool consume(std::int64_t keyCode, double now) {
    auto& t = table();
    std::lock_guard guard(t.lock);
    auto entry = t.expiries.find(keyCode);
    if (entry == t.expiries.end()) {
        return false;
    }
    const bool live = now <= entry->second;
    t.expiries.erase(entry);
    return live;
}

std::size_t prune(double now) {
    auto& t = table();
    std::lock_guard guard(t.lock);
    return std::erase_if(t.expiries, [now](const auto& entry) { return entry.second < now; });
}

void reset() {
    auto& t = table();
    std::lock_guard guard(t.lock);
    t.expiries.clear();
}

std::size_t count() {
    auto& t = table();
    std::lock_guard guard(t.lock);
    return t.expiries.size();
}

} // namespace marlet::SwallowedKeys
