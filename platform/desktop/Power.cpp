/*
 * Keeps the held power assertions, the power sources and the root-domain flags in memory under one
 * mutex. The getters return copies, so what a caller holds does not follow later changes.
 */
#include "platform/desktop/Power.hpp"

#include <algorithm>

namespace marlet::platform {

Power::SourceDescription Power::SourceDescription::battery(std::int64_t percent, bool onAC) {
    return SourceDescription{percent, 100, std::string(onAC ? acPower : batteryPower)};
}

std::expected<std::uint32_t, std::int32_t> Power::createAssertion(AssertionType type, std::string name) {
    std::lock_guard lock(mutex_);
    // A refusal records nothing and uses up no id, so the first assertion granted after any number
    // of refusals still gets 1.
    if (refuse_) {
        return std::unexpected(notPermitted);
    }
    assertions_.push_back(Assertion{nextId_, type, std::move(name)});
    return nextId_++;
}

bool Power::releaseAssertion(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    // Releasing the same id twice gives true, then false, because the first call already removed
    // the entry.
    return std::erase_if(assertions_, [id](const Assertion& a) { return a.id == id; }) > 0;
}

std::vector<Power::Assertion> Power::assertions() const {
    std::lock_guard lock(mutex_);
    return assertions_;
}

std::vector<Power::SourceDescription> Power::sources() const {
    std::lock_guard lock(mutex_);
    return sources_;
}

std::optional<bool> Power::rootDomainFlag(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = flags_.find(name);
    return it == flags_.end() ? std::nullopt : std::optional(it->second);
}

void Power::setSources(std::vector<SourceDescription> sources) {
    std::lock_guard lock(mutex_);
    sources_ = std::move(sources);
}

void Power::setRootDomainFlag(std::string_view name, std::optional<bool> value) {
    std::lock_guard lock(mutex_);
    // An empty value removes the flag, so rootDomainFlag then reports it as missing, which differs
    // from false. Removing a flag that is not there does nothing.
    if (value) {
        flags_.insert_or_assign(std::string(name), *value);
    } else if (auto it = flags_.find(name); it != flags_.end()) {
        flags_.erase(it);
    }
}

void Power::refuseAssertions(bool refuse) {
    std::lock_guard lock(mutex_);
    refuse_ = refuse;
}

} // namespace marlet::platform
