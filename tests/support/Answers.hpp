#pragma once

#include "tests/support/RunMainUntil.hpp"

#include <cstddef>
#include <mutex>
#include <vector>

namespace marlet::testing {

// What completions hand over, from whichever thread they come on.
template <class T> class Answers {
public:
    void operator()(T answer) {
        std::lock_guard lock(mutex_);
        answers_.push_back(std::move(answer));
    }
    std::vector<T> all() const {
        std::lock_guard lock(mutex_);
        return answers_;
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return answers_.size();
    }
    // Waits (running the main loop) until there are `count`; false when they do not come.
    bool waitFor(std::size_t count = 1) const {
        return runMainUntil([&] { return this->count() >= count; });
    }
    // Collects into this object, which must outlive the call it is given to.
    auto collector() {
        return [this](T answer) { (*this)(std::move(answer)); };
    }

private:
    mutable std::mutex mutex_;
    std::vector<T> answers_;
};

} // namespace marlet::testing
