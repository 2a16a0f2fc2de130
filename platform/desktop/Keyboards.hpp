#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marlet::platform {

// The keyboards attached to the machine and the keys each reports, as HID usages of the keyboard page
// (0x07). The desktop starts with one full keyboard; tests attach compact ones or none.
class Keyboards {
public:
    struct Device {
        std::string name;
        std::set<std::uint32_t> usages;
    };

    // Every usage of a full keyboard: letters through the right-hand modifiers (0x04 to 0xE7).
    static std::set<std::uint32_t> fullKeyboardUsages();

    Keyboards();

    // The attached keyboards; none when the HID manager cannot be opened.
    std::optional<std::vector<Device>> devices() const;
    void attach(Device device);
    void detachAll();
    void failHIDManager(bool fail);

private:
    mutable std::mutex mutex_;
    std::vector<Device> devices_;
    bool fail_ = false;
};

} // namespace marlet::platform
