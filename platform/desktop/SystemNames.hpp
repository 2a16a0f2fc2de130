#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace marlet::platform {

// The Mac's names and the person's: the computer name and local host name the system configuration
// keeps, and the full and account names of the signed-in user. The stand-in desktop plays a machine
// of its own, so nothing reads the host's name or its user database; tests script other names, and
// none where the system would give none.
class SystemNames {
public:
    struct Names {
        std::optional<std::string> computerName = std::string("Stand-in Mac");
        std::optional<std::string> localHostName = std::string("Stand-in-Mac");
        std::string fullUserName = "Stand-in Person";
        std::string userName = "standin";
    };

    Names names() const;
    void script(Names names);

private:
    mutable std::mutex lock_;
    Names names_;
};

} // namespace marlet::platform
