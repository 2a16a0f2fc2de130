/*
 * Builds the Proofreading page from a hero that names the key to press, a before and after
 * example, and two switches. The hero text is worked out from the settings state at each build, so
 * a changed key shows at the next one. The example is fixed text and runs no proofreading, while
 * the switches read their state and act through the window controller.
 */
#include "common/V4Text.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/keys/V4Key.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/illustrations/V4BeforeAfter.hpp"
#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {
namespace {

// The polish key by name; the right Shift it comes with when none is set or proofreading is not here.
V4Text improveHeroText(const PrefsState& st) {
    const std::optional<V4Key> key =
        st.punctuationAvailable.get() ? V4Key::make(st.punctuationKey.get()) : std::nullopt;
    // The key's label goes in as it stands, while the fallback is itself a V4Text and so can be
    // translated along with the sentence.
    return V4Text("Press %@ — Marlet fixes typos, punctuation and capitals in the current paragraph or the "
                  "selection.")
        .filled({key ? V4Text::Fill(key->label()) : V4Text::Fill(V4Text("right ⇧"))});
}

} // namespace

std::vector<ui::View> V4Pages::improveExample() const {
    // The square brackets in the second text mark the highlighted words, so a translation has to
    // keep them in pairs around each fix.
    return {
        V4BeforeAfter{
            V4Text("Before"),
            ui::Text(V4Text("lets talk tomorow if that works for you ill send the link and the presentaion")),
            true, p},
        V4BeforeAfter::markedText(V4Text("After"),
                                  // Each fix marks its whole word, its punctuation with it.
                                  V4Text("[Let’s] talk [tomorrow,] if that works for [you.] "
                                         "[I’ll] send the link and the [presentation.]"),
                                  p)};
}

std::vector<ui::View> V4Pages::improveSwitches() const {
    // The two switches are independent here: the one for capitals stays visible and usable with
    // proofreading turned off.
    return {switchRow(V4Text("Proofreading"), V4Text("Typos, punctuation and capitals in one keystroke"),
                      st->punctuationEnabled.get(), &PrefsWindow::togglePolish),
            switchRow(V4Text("Capital at the start of a sentence"),
                      V4Text("Turn off if you write in lowercase — Marlet still fixes mistakes"),
                      st->polishSentenceCapitalsOn.get(), &PrefsWindow::togglePolishSentenceCapitals)};
}

ui::View V4Pages::improve() const {
    std::vector<ui::View> groups;
    groups.push_back(featureHero(V4Icon::wand, V4Text("Fixes mistakes in one keystroke"),
                                 improveHeroText(*st), localHeroBadge()));
    groups.push_back(group(V4Text("What it looks like"), improveExample(),
                           V4Text("Marlet’s fixes are highlighted. ⌘Z undoes them.")));
    groups.push_back(group(std::nullopt, improveSwitches()));
    return frame(V4Text("Proofreading"), std::move(groups));
}

} // namespace marlet
