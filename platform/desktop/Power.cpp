#include "platform/desktop/Power.hpp"

#include <algorithm>

namespace marlet::platform {

std::optional<std::uint32_t> Power::createAssertion(AssertionType type, std::string name) {
    std::lock_guard lock(mutex_);
    if (refuse_) {
        return std::nullopt;
    }
    assertions_.push_back(Assertion{nextId_, type, std::move(name)});
    return nextId_++;
}

bool Power::releaseAssertion(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    return std::erase_if(assertions_, [id](const Assertion& a) { return a.id == id; }) > 0;
}

std::vector<Power::Assertion> Power::assertions() const {
    std::lock_guard lock(mutex_);
    return assertions_;
}

Power::Source Power::source() const {
    std::lock_guard lock(mutex_);
    return source_;
}

bool Power::isLidClosed() const {
    std::lock_guard lock(mutex_);
    return lidClosed_;
}

void Power::setSource(Source source) {
    std::lock_guard lock(mutex_);
    source_ = source;
}

void Power::setLidClosed(bool closed) {
    std::lock_guard lock(mutex_);
    lidClosed_ = closed;
}

void Power::refuseAssertions(bool refuse) {
    std::lock_guard lock(mutex_);
    refuse_ = refuse;
}

} // namespace marlet::platform
