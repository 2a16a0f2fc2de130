#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

// The system's named sounds. Playing records the name; nothing is heard.
class Sounds {
public:
    // Whether a sound of that name exists.
    static bool exists(std::string_view name);
    // False for a name the system does not have.
    bool play(std::string_view name);
    // The system's alert sound; recorded as "beep".
    void beep();
    std::vector<std::string> played() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> played_;
};

} // namespace marlet::platform
