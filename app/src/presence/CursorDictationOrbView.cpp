#include "presence/CursorDictationOrbView.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {

// Least body: no web view hosts the orb page yet; the view keeps what it was asked to show.
void CursorDictationOrbView::load(Mode mode) {
    mode_ = mode;
    ++loads_;
}

// Least body: the page is not asked to draw; the level it would get is kept.
void CursorDictationOrbView::update(bool, double level) {
    if (!mode_) {
        return;
    }
    ++updates_;
    lastLevel_ = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
}

void CursorDictationOrbView::unload() {
    mode_.reset();
    ++unloads_;
}

// Least body: there is no web view to fade; the opacity is kept.
void CursorDictationOrbView::setPresentationOpacity(double opacity, bool) {
    presentationOpacity_ = opacity;
}

} // namespace marlet
