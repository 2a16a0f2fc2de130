#pragma once

#include <string_view>

namespace marlet {

// What a spoken request asks of the person's ChatGPT beyond a text; it sets the turn's instruction
// and whether the turn may search the web.
enum class CodexTaskMode { textOnly, actionExtraction, publicContactLookup, bookingResearch };

namespace CodexTaskModes {

// By the request's words; a word counts only where it starts a word of the request.
CodexTaskMode detect(std::string_view intent);
std::string_view instruction(CodexTaskMode mode);
bool allowsWebSearch(CodexTaskMode mode);

} // namespace CodexTaskModes
} // namespace marlet
