#pragma once

namespace marlet::InterfaceLanguage {

// Gives every window the interface language in force (`StatsLocale::language`), so that each view of
// each window is built again in it and none keeps a text of the language before: at launch, and
// after each change of the person's choice.
void apply();

} // namespace marlet::InterfaceLanguage
