/*
 * Renders the registry root entry as text from a fixed template, in which the secure input holder
 * is the one value read from the live desktop.
 */
#include "platform/desktop/IORegistry.hpp"

#include "platform/desktop/Desktop.hpp"

namespace marlet::platform::IORegistry {

std::string rootDump(Desktop& desktop) {
    std::string session = "{\"kCGSSessionOnConsoleKey\"=Yes,\"kCGSSessionUserNameKey\"=\"person\"";
    // The property is absent until a process first turns secure input on. It then stays, because
    // disabling never clears the first holder.
    if (auto holder = desktop.inputEvents().secureEventInputFirstHolder()) {
        session += ",\"kCGSSessionSecureInputPID\"=" + std::to_string(*holder);
    }
    session += ",\"kCGSessionLoginDoneKey\"=Yes}";
    return "+-o Root  <class IORegistryEntry, id 0x100000100, retain 32>\n"
           "    {\n"
           "      \"IOKitBuildVersion\" = \"Stand-in Desktop Kernel\"\n"
           "      \"IOConsoleLocked\" = No\n"
           "      \"IOConsoleUsers\" = (" +
           session +
           ")\n"
           "      \"IORegistryPlanes\" = {\"IOService\"=\"IOService\",\"IOPower\"=\"IOPower\"}\n"
           "    }\n";
}

} // namespace marlet::platform::IORegistry
