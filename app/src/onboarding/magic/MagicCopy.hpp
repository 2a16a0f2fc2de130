#pragma once

#include <string>

// The magic scene's texts in the interface language.
namespace marlet::MagicCopy {

std::string title();
std::string body();
// "Hold … and speak", with the dictation key's name.
std::string dictation(const std::string& key);
std::string reduced();
std::string skip();
std::string hint();

} // namespace marlet::MagicCopy
