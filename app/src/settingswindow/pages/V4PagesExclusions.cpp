/*
 * Builds the page of exceptions to layout correction, with one group for apps and one for words.
 * Both lists are read from PrefsState, and edits go to PrefsWindow, identifying apps by bundle id
 * and words by their text. The free functions build the app rows, the row for adding apps and the
 * footnote, taking the page as an argument to reach its palette, state and row helpers.
 */
#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/kit/V4Chips.hpp"
#include "settings/kit/V4Flow.hpp"
#include "settings/kit/V4Seg.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/illustrations/V4AppIcon.hpp"
#include "settingswindow/illustrations/V4QuickButton.hpp"
#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {
namespace {

// Running apps offered at once; the rest are a click on "Other…" away.
constexpr std::size_t offeredCandidates = 3;

ui::View appRow(const V4Pages& pages, const LayoutAppChoice& app) {
    // The window pointer and the bundle id are copied for the callbacks, which can run after the
    // reference to the app is no longer valid.
    PrefsWindow* const c = pages.ctl;
    const std::string id = app.bundleID;
    // The name takes the spare width and stays on one line, which pushes the mode choice and the
    // remove mark to the far end.
    return pages.listRow(
        {V4AppIcon{app.name, app.icon},
         V4Font::styled(ui::Text::verbatim(app.name), {.size = 13, .weight = ui::FontWeight::medium})
             .lineLimit(1)
             .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()}),
         V4Seg<LayoutAppMode>{.options = {{LayoutAppMode::off, V4Text("Never")},
                                          {LayoutAppMode::obvious, V4Text("Only obvious mistakes")}},
                              .value = app.mode,
                              .p = pages.p,
                              .pick =
                                  [c, id](const LayoutAppMode& mode) {
                                      if (c) {
                                          c->setAppLayoutMode(id, mode);
                                      }
                                  }},
         pages.removeMark(V4Text("Remove from exceptions"), [c, id] {
             if (c) {
                 // Including the app again is what takes it off the list of exceptions, the
                 // reverse of excludeApp in addingRow.
                 c->includeApp(id);
             }
         })});
}

ui::View addingRow(const V4Pages& pages) {
    PrefsWindow* const c = pages.ctl;
    std::vector<ui::View> parts{V4Font::styled(ui::Text(V4Text("Add from running apps:")), {.size = 12.5})
                                    .foreground(pages.p.ter())
                                    .fixedSize()};
    const std::vector<LayoutAppChoice>& candidates = pages.st->layoutExclusionCandidates.get();
    // The limit is the smaller of the two numbers: five candidates give three buttons, two give
    // two, and an empty list gives none.
    for (std::size_t i = 0; i < std::min(offeredCandidates, candidates.size()); ++i) {
        parts.push_back(V4QuickButton{InterfaceText::verbatim("＋ " + candidates[i].name), pages.p,
                                      [c, id = candidates[i].bundleID] {
                                          if (c) {
                                              c->excludeApp(id);
                                          }
                                      }});
    }
    // Added outside the loop, so there is a way to add an app even when no running app is offered.
    parts.push_back(V4QuickButton{V4Text("Other…"), pages.p, pages.act(&PrefsWindow::chooseExcludedApp)});
    return pages.listRow(ui::CustomLayout(V4Flow{6}, std::move(parts)));
}

ui::Text wordsFoot(const V4Pages& pages) {
    ui::Text foot =
        ui::Text(V4Text("How a word gets here:")).weight(ui::FontWeight::semibold).color(pages.p.ink()) +
        ui::Text(V4Text(" you added it, or converted it with a double right %@ (marked with a dot). "
                        "Convert it again to remove it.")
                     .filled({"⇧"}));
    // The count is joined on only when there is one, with a space in front to part it from the
    // sentence before it.
    if (const std::string& count = pages.st->layoutWordCount.get(); !count.empty()) {
        foot = foot + ui::Text(V4Pages::reloadedText(" " + count));
    }
    return foot;
}

} // namespace

ui::View V4Pages::exclusions() const {
    PrefsWindow* const c = ctl;
    PrefsState* const model = st;
    std::vector<ui::View> apps;
    for (const LayoutAppChoice& app : st->layoutExcludedApps.get()) {
        // The bundle id gives each row a lasting identity, so a row stays tied to its app when
        // others are added or removed above it.
        apps.push_back(appRow(*this, app).id(ui::Id(app.bundleID)));
    }
    apps.push_back(addingRow(*this));

    const std::vector<std::string>& listed = st->layoutWordExclusions.get();
    std::vector<std::pair<std::string, bool>> chips;
    for (const std::string& word : listed) {
        chips.emplace_back(word, false);
    }
    std::vector<ui::View> words{
        V4Chips{.words = std::move(chips),
                .placeholder = V4Text("word"),
                .p = p,
                .remove =
                    [c, listed](int index) {
                        // The list is captured as a copy, so the index refers to the words the
                        // chips were made from even if the state has changed since. With three
                        // words the valid indexes are 0 to 2; a negative one is rejected before
                        // the cast, which would turn it into a huge number.
                        if (c && index >= 0 && static_cast<std::size_t>(index) < listed.size()) {
                            c->removeWordExclusion(listed[static_cast<std::size_t>(index)]);
                        }
                    },
                .add =
                    [c, model](const std::string& typed) {
                        // addWordExclusion takes no argument, so the typed word has to be in the
                        // state before the call.
                        model->layoutWordInput.set(typed);
                        if (c) {
                            c->addWordExclusion();
                        }
                    }}};
    // The outcome of the last edit gets a row of its own below the chips, and an empty one adds no
    // row.
    if (!st->layoutWordOutcome.get().empty()) {
        words.push_back(row(st->layoutWordOutcome.get(), std::nullopt, ui::View()));
    }

    return frame(V4Text("Layout exceptions"),
                 {group(V4Text("Apps where the layout is left alone"), std::move(apps),
                        V4Text("Where Latin letters are not a mistake: code, terminal, video editing. "
                               "“Only obvious mistakes” fixes руддщ → hello but leaves typos. Dictation "
                               "and commands work everywhere.")),
                  group(V4Text("Words to leave as is"), std::move(words), wordsFoot(*this))});
}

} // namespace marlet
