#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

// Power management: the assertions that keep the system or the display awake, the power sources as
// the system describes them, and the flags of the power-management root domain (whether sleep is
// disabled system-wide, whether the lid is closed and whether closing it makes the Mac sleep). The
// stand-in starts as a Mac without a battery or a lid: no sources and no flags. Tests set them and
// read the assertions.
class Power {
public:
    enum class AssertionType { preventUserIdleSystemSleep, preventUserIdleDisplaySleep, preventSystemSleep };
    // The system's answer when it refuses an assertion (an IOReturn code).
    static constexpr std::int32_t notPermitted = static_cast<std::int32_t>(0xE00002E2);

    struct Assertion {
        std::uint32_t id = 0;
        AssertionType type = AssertionType::preventUserIdleSystemSleep;
        std::string name;
        bool operator==(const Assertion&) const = default;
    };

    // One power source's description; a key the source does not report is absent.
    struct SourceDescription {
        static constexpr std::string_view acPower = "AC Power";
        static constexpr std::string_view batteryPower = "Battery Power";

        std::optional<std::int64_t> currentCapacity;
        std::optional<std::int64_t> maxCapacity;
        std::optional<std::string> powerSourceState;
        bool operator==(const SourceDescription&) const = default;

        // An internal battery charged to `percent` of 100.
        static SourceDescription battery(std::int64_t percent, bool onAC);
    };

    // Flag names of the root domain.
    static constexpr std::string_view sleepDisabled = "SleepDisabled";
    static constexpr std::string_view clamshellCausesSleep = "AppleClamshellCausesSleep";
    static constexpr std::string_view clamshellState = "AppleClamshellState";

    // The assertion's id, or the system's code when it refuses.
    std::expected<std::uint32_t, std::int32_t> createAssertion(AssertionType type, std::string name);
    bool releaseAssertion(std::uint32_t id);
    std::vector<Assertion> assertions() const;

    // The power sources in the system's order.
    std::vector<SourceDescription> sources() const;
    // A flag of the root domain; none when the property is missing.
    std::optional<bool> rootDomainFlag(std::string_view name) const;

    // Scripting.
    void setSources(std::vector<SourceDescription> sources);
    void setRootDomainFlag(std::string_view name, std::optional<bool> value);
    void refuseAssertions(bool refuse);

private:
    mutable std::mutex mutex_;
    std::vector<Assertion> assertions_;
    std::uint32_t nextId_ = 1;
    std::vector<SourceDescription> sources_;
    std::map<std::string, bool, std::less<>> flags_;
    bool refuse_ = false;
};

} // namespace marlet::platform
