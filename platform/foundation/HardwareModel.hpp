#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {

// The machine's model identifier ("hw.model"). It is the DMI product name under the system root
// unless a stand-in machine scripts its own; none when neither is there.
class HardwareModel {
public:
    static constexpr std::string_view productNamePath = "/sys/class/dmi/id/product_name";

    static HardwareModel& current();

    std::optional<std::string> model() const;
    // The stand-in machine's model in place of the system's; none plays a machine that names none.
    void scriptModel(std::optional<std::string> model);

private:
    mutable std::mutex lock_;
    bool scripted_ = false;
    std::optional<std::string> model_;
};

} // namespace marlet::platform
