#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <utility>

namespace marlet::platform {

// This thread's formatter for `key`, made by `make` the first time it is asked for, or none when
// `make` gave none; use it before this thread asks for another, which may clear those kept. ICU makes a
// formatter from its locale's data, which costs far more than a text formatted with it; its formatters are
// not all safe to share between threads, and a few dozen are all a process uses.
template <class Formatter, class Key, class Make> const Formatter* keptFormatter(Key key, Make make) {
    constexpr std::size_t mostKept = 64;
    thread_local std::map<Key, std::unique_ptr<Formatter>> formatters;
    if (auto found = formatters.find(key); found != formatters.end()) {
        return found->second.get();
    }
    if (formatters.size() >= mostKept) {
        formatters.clear();
    }
    std::unique_ptr<Formatter> made = make();
    return formatters.emplace(std::move(key), std::move(made)).first->second.get();
}

} // namespace marlet::platform
