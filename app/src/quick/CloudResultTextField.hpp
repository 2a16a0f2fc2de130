#pragma once

#include "design/Water.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "platform/ui/View.hpp"

#include <string>

namespace marlet {

struct CloudResultState;

// The result card's text view: it wraps at its width and scrolls only up and down, keeps its
// selection painted in the accent while the panel is inactive, and copies through the clipboard
// history so the history records the copy once.
class CloudResultReadingTextView final : public ui::TextFieldControl {
public:
    explicit CloudResultReadingTextView(CloudResultState& state);
    ~CloudResultReadingTextView() override;

    // The revision of the state's `incoming` last written into the view; none at first, so the first
    // update always writes.
    int applied = -1;

    // Takes the state's looks and, at a revision not applied yet, its `incoming` with the caret at the
    // end.
    void update(const Water& water);
    // Places an empty selection at the end of the text.
    void moveCaretToEnd();

private:
    void copyThroughHistory(const std::string& text);
    void changed(const std::string& text);

    CloudResultState& state_;
};

// The shared text settings of the card's text and of its measurement.
namespace CloudResultTextStyle {
inline constexpr double fontSize = 14;
inline constexpr double lineSpacing = 5;
inline constexpr double inset = 14;
ui::Font font();
ui::Color selectionColor(bool dark);
} // namespace CloudResultTextStyle

// The card's text area: the live text view over the state.
struct CloudResultTextField {
    CloudResultState* st;
    Water w;
    ui::View body() const;
};

} // namespace marlet
