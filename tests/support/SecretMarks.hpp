#pragma once

#include "diagnostics/ContextHygiene.hpp"
#include "platform/foundation/Text.hpp"

#include <string>
#include <utility>
#include <vector>

namespace marlet::testing {

// A text with its secrets marked (SecretTexts.hpp), read from its marks: the text as it stands, the
// values, what goes with each, and the texts each exit must make of it.
struct SecretMarks {
    std::string text;
    std::vector<std::string> values;
    std::vector<std::string> taken;    // with their keys, as the AI services' exit takes them
    std::string sent;                  // what goes to an AI service
    std::vector<std::string> reported; // the report's lines
};

inline SecretMarks readMarks(const std::string& marked) {
    const std::string hidden = ContextHygiene::placeholder();
    SecretMarks marks;
    std::string value, whole, reportLine;
    bool inValue = false;
    bool inWhole = false;
    for (const std::string& piece : platform::Text::graphemes(marked)) {
        if (piece == "⟨") {
            inWhole = true;
        } else if (piece == "⟦") {
            inValue = true;
            reportLine += "<token>";
        } else if (piece == "⟧" || piece == "⟩") {
            if (piece == "⟧") {
                inValue = false;
                marks.values.push_back(std::exchange(value, {}));
            }
            if (piece == "⟩" || !inWhole) {
                inWhole = false;
                marks.taken.push_back(std::exchange(whole, {}));
                marks.sent += hidden;
            }
        } else {
            marks.text += piece;
            (inValue || inWhole ? whole : marks.sent) += piece;
            if (inValue) {
                value += piece;
            }
            if (piece == "\n") {
                marks.reported.push_back(std::exchange(reportLine, inValue ? "<token>" : ""));
            } else if (!inValue) {
                reportLine += piece;
            }
        }
    }
    marks.reported.push_back(reportLine);
    return marks;
}

} // namespace marlet::testing
