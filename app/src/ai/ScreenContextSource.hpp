#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Where the text of a screen request came from.
enum class ScreenContextSource { axSelection, axWindow, ocr };

// Written into log lines and sent to the person's ChatGPT as the context's source.
std::string_view rawValue(ScreenContextSource source);
std::optional<ScreenContextSource> screenContextSource(std::string_view raw);
// The source as the person reads it.
std::string label(ScreenContextSource source);

} // namespace marlet
