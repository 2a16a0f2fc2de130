#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {

// The machine's processor as the system names it. The name is read from the system's processor
// table ("model name" in /proc/cpuinfo) unless a stand-in machine scripts its own.
class Processor {
public:
    static constexpr std::string_view cpuInfoPath = "/proc/cpuinfo";

    static Processor& current();

    // The first processor's brand name as written, blanks kept; empty when it cannot be read.
    std::string brandString() const;
    // The brand name of a table in the form of /proc/cpuinfo; empty when it has none.
    static std::string brandStringIn(std::string_view table);
    // The stand-in machine's brand name in place of the system's.
    void scriptBrandString(std::string name);

private:
    mutable std::mutex lock_;
    std::optional<std::string> scripted_;
};

} // namespace marlet::platform
