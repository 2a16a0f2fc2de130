#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "common/Log.hpp"
#include "common/V4Text.hpp"
#include "layout/LayoutClipboardSelection.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "lexicon/CardNote.hpp"

namespace marlet {
namespace {

constexpr std::string_view selectionFile = "Marlet/LayoutSwitcher+ClipboardSelection";

} // namespace

void LayoutSwitcher::endCorrecting() {
    setCorrecting(false);
}

void LayoutSwitcher::logAndEndCorrecting(const std::string& message) {
    Log::write(message + " (app=" + frontmost_.frontmostAppName() + ")");
    endCorrecting();
}

void LayoutSwitcher::refuseSelectionWithoutProbe(const std::string& reason) {
    Log::write("layout/selection: refused without clipboard probe: " + reason +
               " (app=" + frontmost_.frontmostAppName() + ")");
    CardNote::show(
        V4Text("Could not safely read the selection. Select text in an editable field and try again.")
            .resolvedString(),
        true);
    endCorrecting();
}

} // namespace marlet
