#pragma once

#include <span>
#include <string>
#include <vector>

namespace marlet::platform {

// The words ICU writes with numbers in a locale ("de", "ru"), for reading text that counts or prices
// something: each as ICU writes it, not folded, none repeated.
namespace NumberWords {

// The whole numbers from 0 to 20 and the tens to 100 as the locale's spell-out rules write them, in
// each of its cardinal rule sets ("one", "zwölf", "восемь", "восьми" is none: ICU spells a cardinal).
std::vector<std::string> spelledNumbers(const std::string& locale);

// The names the locale writes after a number of seconds, minutes, hours, days, weeks, months and
// years, wide and short, in every form its plural rules give ("minutes", "Minuten", "минут", "min",
// "s").
std::vector<std::string> durationUnits(const std::string& locale);

// The currencies in common use: their ISO codes ("EUR"), and the locale's symbols ("€", "zł") and
// names in every plural form ("euros", "евро", "рублей").
std::vector<std::string> currencies(const std::string& locale);

} // namespace NumberWords
} // namespace marlet::platform
