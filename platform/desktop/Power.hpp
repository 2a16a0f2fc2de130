#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {

// Power management: the assertions that keep the system or the display awake, the power source, and
// whether the lid is closed. Tests set the source and the lid and read the assertions.
class Power {
public:
    enum class AssertionType { preventUserIdleSystemSleep, preventUserIdleDisplaySleep, preventSystemSleep };

    struct Assertion {
        std::uint32_t id = 0;
        AssertionType type = AssertionType::preventUserIdleSystemSleep;
        std::string name;
        bool operator==(const Assertion&) const = default;
    };

    struct Source {
        bool onACPower = true;
        bool hasBattery = true;
        int batteryPercent = 100;
        bool charging = false;
        bool operator==(const Source&) const = default;
    };

    // None when the system refuses the assertion.
    std::optional<std::uint32_t> createAssertion(AssertionType type, std::string name);
    bool releaseAssertion(std::uint32_t id);
    std::vector<Assertion> assertions() const;
    Source source() const;
    bool isLidClosed() const;

    void setSource(Source source);
    void setLidClosed(bool closed);
    void refuseAssertions(bool refuse);

private:
    mutable std::mutex mutex_;
    std::vector<Assertion> assertions_;
    std::uint32_t nextId_ = 1;
    Source source_;
    bool lidClosed_ = false;
    bool refuse_ = false;
};

} // namespace marlet::platform
