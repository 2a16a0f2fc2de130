#pragma once

namespace marlet::LoginConsole {

// Whether this login session has the console (no other user switched in).
bool isOnConsole();

} // namespace marlet::LoginConsole
