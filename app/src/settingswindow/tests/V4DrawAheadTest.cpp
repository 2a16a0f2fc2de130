/*
 * Checks which views are prepared before they are needed, by giving `V4DrawAhead::views` a root
 * builder that writes down the state it is called with instead of drawing a page. Each case puts
 * the shared state on some page, and the names written down are compared with the expected ones in
 * any order.
 */
#include "settingswindow/V4DrawAhead.hpp"

#include "platform/ui/ViewGraph.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/tests/PrefsWindowModelsFixture.hpp"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

using ::testing::UnorderedElementsAreArray;

class V4DrawAheadTest : public testing::PrefsWindowModelsTest {
protected:
    V4DrawAheadTest() {
        st.punctuationAvailable.set(true);
        st.typingToolsAvailable.set(true);
    }
    // What each view drawn ahead shows: its page, with History's tab or Home's feature.
    std::vector<std::string> shownAhead() {
        std::vector<std::string> shown;
        // The parameter hides the fixture's `v4`: what is recorded is the state handed in for that
        // view, not the state of the window. The empty view returned leaves nothing to lay out.
        const auto root = [&shown](V4State& v4) {
            std::string what(rawValue(v4.page()));
            if (v4.page() == V4Page::history) {
                what += " " + v4.historyTab.get();
            } else if (v4.page() == V4Page::home) {
                what += std::string(" ") + std::string(rawValue(v4.homeFeature.get()));
            }
            shown.push_back(what);
            return ui::View();
        };
        for (const ui::View& view : V4DrawAhead::views(v4, st, root)) {
            // Building and laying out a graph makes a view evaluate its body, so `root` is also
            // reached by one that calls it only then; `shown` is complete after the loop.
            ui::ViewGraph graph(view);
            graph.layout(ui::ProposedSize::of(V4State::windowSize));
        }
        return shown;
    }
};

// History's other tabs, Home's other features and the rail's pages next to the one shown, as the rail
// sets them; nothing while something lies over the page.
TEST_F(V4DrawAheadTest, WhatTheWindowMayShowNextIsItsOtherTabsFeaturesAndTheRailsNeighbours) {
    struct Case {
        const char* name;
        std::function<void(V4State&)> shown;
        std::vector<std::string> ahead;
    };
    const std::vector<Case> cases = {
        {"home",
         [](V4State& v4) { v4.goHome(); },
         {"home polish", "home cmd", "home sel", "home meet", "home layout", "home clip", "keys"}},
        {"history on its clipboard",
         [](V4State& v4) {
             v4.open(V4Page::history);
             v4.historyTab.set("clipboard");
         },
         {"history phrases", "history commands", "keys", "dictation"}},
        {"a page between two",
         [](V4State& v4) { v4.open(V4Page::dictation); },
         {"history phrases", "commands"}},
        {"an overlay over the page",
         [](V4State& v4) {
             v4.open(V4Page::dictation);
             v4.setOverlay(V4Overlay::models());
         },
         {}},
    };
    for (const Case& c : cases) {
        // The cases share one state, so what an earlier one left is cleared first. The second case
        // leaves History on its clipboard, while the third expects "history phrases" for the
        // neighbouring History page.
        v4.setOverlay(std::nullopt);
        v4.historyTab.set("phrases");
        c.shown(v4);
        // Order does not matter here, but a missing, extra or repeated view fails.
        EXPECT_THAT(shownAhead(), UnorderedElementsAreArray(c.ahead)) << c.name;
    }
}

} // namespace
} // namespace marlet
