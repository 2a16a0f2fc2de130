#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlet::MeetingGrounding {

// The capitalised words of generated notes that neither the transcript nor the extra reference
// bears out, in order of first appearance, each once whatever its case.
std::vector<std::string> ungrounded(std::string_view generated, std::string_view transcript,
                                    std::string_view extra);
// The name candidates of one line.
std::vector<std::string> candidates(std::string_view line);
// Whether the lowercased reference holds the candidate, or for a word not beginning with A-Z a stem
// of it of at least 4 characters.
bool isGrounded(std::string_view candidate, std::string_view lowercasedReference);

} // namespace marlet::MeetingGrounding
