#include "input/tap/LoginConsole.hpp"

#include "platform/desktop/Desktop.hpp"

namespace marlet {

bool LoginConsole::isOnConsole() {
    return platform::Desktop::current().workspace().isSessionOnConsole();
}

} // namespace marlet
