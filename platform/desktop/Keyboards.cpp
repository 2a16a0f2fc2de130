/*
 * Holds the attached keyboards under a mutex and hands out copies of the list.
 */
#include "platform/desktop/Keyboards.hpp"

namespace marlet::platform {

std::set<std::uint32_t> Keyboards::fullKeyboardUsages() {
    std::set<std::uint32_t> usages;
    // Both ends are included, which makes 228 usages.
    for (std::uint32_t usage = 0x04; usage <= 0xE7; ++usage) {
        usages.insert(usage);
    }
    return usages;
}

Keyboards::Keyboards() {
    devices_.push_back(Device{"Apple Internal Keyboard / Trackpad", fullKeyboardUsages()});
}

// None means failure, while an empty list means no keyboard is attached. The failure flag leaves
// the list intact, so clearing it brings the devices back.
std::optional<std::vector<Keyboards::Device>> Keyboards::devices() const {
    std::lock_guard lock(mutex_);
    if (fail_) {
        return std::nullopt;
    }
    return devices_;
}

void Keyboards::attach(Device device) {
    std::lock_guard lock(mutex_);
    devices_.push_back(std::move(device));
}

void Keyboards::detachAll() {
    std::lock_guard lock(mutex_);
    devices_.clear();
}

void Keyboards::failHIDManager(bool fail) {
    std::lock_guard lock(mutex_);
    fail_ = fail;
}

} // namespace marlet::platform
