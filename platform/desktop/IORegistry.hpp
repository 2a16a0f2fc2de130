#pragma once

#include <string>

namespace marlet::platform {

class Desktop;

// The I/O registry as the registry tool ("/usr/sbin/ioreg -l -d 1 -w 0") prints its root: the root
// entry with its properties, among them the console users' login sessions. A session names the
// process that first turned secure event input on while the session lasts.
namespace IORegistry {

std::string rootDump(Desktop& desktop);

} // namespace IORegistry

} // namespace marlet::platform
