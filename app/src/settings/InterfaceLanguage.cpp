/*
 * Passes the language that `StatsLocale` reports at the moment of the call to the hosting layer.
 */
#include "settings/InterfaceLanguage.hpp"

#include "common/StatsLocale.hpp"
#include "platform/ui/Hosting.hpp"

namespace marlet::InterfaceLanguage {

void apply() {
    platform::ui::Hosting::current().setInterfaceLanguage(StatsLocale::language());
}

} // namespace marlet::InterfaceLanguage
