/*
 * Builds the dictation dictionary page: recognition words, replacements, learned corrections and
 * words left uncorrected. The word lists and replacements live as text in st; an edit rewrites
 * that text through V4WordList and then runs the matching PrefsWindow save, in that order. Learned
 * corrections live in DictationLearningStore instead, so after forgetting one the handlers bump
 * local->learnedRevision, which words() reads, to get the page rebuilt. The replacement fields and
 * the refusal text are kept in local.
 */
#include "common/Log.hpp"
#include "common/V4Text.hpp"
#include "design/MarletCloseIcon.hpp"
#include "design/V4Font.hpp"
#include "dictation/DictationLearningStore.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4ButtonStyle.hpp"
#include "settings/kit/V4Chips.hpp"
#include "settings/kit/V4Field.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "settingswindow/pages/V4WordList.hpp"

#include <algorithm>

namespace marlet {
namespace {

// A word list's chips over its text, each edit through the page's list operations.
ui::View wordChips(const V4Pages& pages, platform::ui::Published<std::string>& text,
                   void (PrefsWindow::*save)()) {
    std::vector<std::pair<std::string, bool>> chips;
    for (std::string& entry : V4WordList::entries(text.get())) {
        chips.emplace_back(std::move(entry), false);
    }
    return V4Chips{
        .words = std::move(chips),
        .placeholder = V4Text("word"),
        .p = pages.p,
        .remove = [pages, &text, save](int index) { pages.removeListEntry(text, save, index); },
        .add = [pages, &text, save](const std::string& word) { pages.appendListEntry(text, save, word); }};
}

ui::Text arrowed(const std::string& from, const std::string& to, const V4Palette& p) {
    return ui::Text::verbatim(from + " ") + ui::Text::verbatim("→").color(p.ter()) +
           ui::Text::verbatim(" " + to);
}

std::vector<ui::View> replacementRows(const V4Pages& pages) {
    PrefsState* const st = pages.st;
    V4Local* const local = pages.local;
    auto saved = pages.act(&PrefsWindow::saveReplacements);
    const std::vector<V4WordList::Rule> rules = V4WordList::parseRules(st->replacementsText.get());
    std::vector<ui::View> rows;
    // A click on a rule does not edit it in place: it copies both halves into the entry fields
    // below, and commitReplacement stores the result. The rule is captured by value because the
    // parsed list ends with this function.
    for (const V4WordList::Rule& rule : rules) {
        rows.push_back(
            pages
                .listRow(
                    {ui::Button(V4Font::styled(arrowed(rule.source, rule.target, pages.p),
                                               {.size = 13, .weight = ui::FontWeight::medium})
                                    .lineLimit(1)
                                    .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
                                    .contentShape(ui::Shape::rectangle()),
                                [local, rule] {
                                    local->replaceFrom.set(rule.source);
                                    local->replaceTo.set(rule.target);
                                })
                         .help(V4Text::localized("Edit")),
                     pages.removeMark(V4Text("Remove replacement"),
                                      [st, saved, line = rule.line] {
                                          // The line number was taken when the rows were built,
                                          // but the text is read at the click. The number fits
                                          // just the text it was parsed from, so the rows have to
                                          // be rebuilt after each change to that text.
                                          st->replacementsText.set(
                                              V4WordList::removingLine(line, st->replacementsText.get()));
                                          // The save action takes no argument, so the shortened
                                          // text must already be in st when it runs.
                                          saved();
                                      })})
                .id(ui::Id(static_cast<std::int64_t>(rule.line))));
    }
    // Matches the typed phrase against stored ones without regard to case: with "BTW" stored,
    // typing "btw" turns the button title from "Add" to "Save". Just the title depends on this;
    // either way the click goes to commitReplacement.
    const std::string folded = platform::Text::lowercased(V4WordList::trimmed(local->replaceFrom.get()));
    const bool existing = std::ranges::any_of(rules, [&](const V4WordList::Rule& rule) {
        return platform::Text::lowercased(rule.source) == folded;
    });
    // The button's lambda outlives the pages reference passed in, so it works on a copy of the
    // page.
    const V4Pages pagesCopy = pages;
    rows.push_back(
        pages.listRow({V4Field{V4Text("you say"), local->replaceFrom.binding(), 150, pages.p},
                       V4Font::styled(ui::Text::verbatim("→"), {.size = 13}).foreground(pages.p.ter()),
                       V4Field{V4Text("gets typed"), local->replaceTo.binding(), 170, pages.p}, ui::Spacer(0),
                       pages.button(
                           existing ? V4Text("Save") : V4Text("Add"),
                           [pagesCopy] { pagesCopy.commitReplacement(); }, V4Pages::ButtonKind::secondary)}));
    // The text is set and cleared by commitReplacement, so the row stays below the fields until a
    // valid pair is committed.
    if (const InterfaceText& refusal = local->replaceRefusal.get(); !refusal.empty()) {
        rows.push_back(pages.row(refusal, std::nullopt, ui::View(), std::nullopt, true));
    }
    return rows;
}

V4Text scopeHint(const LearnedDictationReplacement& rule) {
    if (rule.scope == DictationLearningScope::global) {
        return V4Text("in all apps");
    }
    // A rule with a narrower scope may come without an app name; the hint then reads "only in one
    // app".
    return V4Text("only in %@")
        .filled({rule.appName ? V4Text::Fill(*rule.appName) : V4Text::Fill(V4Text("one app"))});
}

std::vector<ui::View> correctionRows(const V4Pages& pages,
                                     const std::vector<LearnedDictationReplacement>& rules) {
    V4Local* const local = pages.local;
    std::vector<ui::View> rows;
    for (const LearnedDictationReplacement& rule : rules) {
        const V4Text forget = V4Text("Forget “%@”").filled({rule.source});
        rows.push_back(pages
                           .row(InterfaceText::verbatim("“" + rule.source + "” → “" + rule.replacement + "”"),
                                scopeHint(rule),
                                ui::Button(MarletCloseIcon{.diameter = 24, .ink = pages.p.ter()},
                                           [local, rule] {
                                               // Forget first, bump second: the rebuild set off by
                                               // the new revision loads the rules again and must
                                               // find this one gone.
                                               V4Pages::forgetLearnedRule(rule);
                                               local->learnedRevision.set(local->learnedRevision.get() + 1);
                                           })
                                    .help(V4Text::localized("Forget"))
                                    .accessibilityLabel(forget.resolved())
                                    .accessibilityIdentifier("prefs-learned-forget"))
                           .id(ui::Id(rule.id)));
    }
    // An empty list gets here when the page was asked to reveal the corrections; it shows a
    // placeholder and no "Forget all…" button.
    if (rules.empty()) {
        rows.push_back(pages.row(V4Text("Nothing learned yet"), std::nullopt, ui::View()));
    } else {
        rows.push_back(pages.row(V4Text("Dictated text is not stored here"), std::nullopt,
                                 ui::Button(
                                     v4CaptionText(V4Text("Forget all…")),
                                     [c = pages.ctl, local] {
                                         // Without a controller nothing is forgotten, yet the
                                         // revision still changes, which costs no more than a
                                         // rebuild.
                                         if (c) {
                                             c->forgetAllLearnedRules();
                                         }
                                         local->learnedRevision.set(local->learnedRevision.get() + 1);
                                     },
                                     V4PlainButtonStyle{pages.p})));
    }
    return rows;
}

} // namespace

// The rule is found by its id, and the log line leaves out its words, so what was dictated does
// not end up in the log.
void V4Pages::forgetLearnedRule(const LearnedDictationReplacement& rule) {
    DictationLearningStore::shared().forgetRule(rule.id);
    Log::write("dictation learning: a rule was forgotten in Settings");
}

// Runs in a fixed order: trim, check, store, save, clear the fields. If either half is empty after
// trimming it returns with nothing changed, an earlier refusal included. On a refused source the
// fields keep their text, so the user can correct it.
void V4Pages::commitReplacement() const {
    const std::string source(V4WordList::trimmed(local->replaceFrom.get()));
    const std::string target(V4WordList::trimmed(local->replaceTo.get()));
    if (source.empty() || target.empty()) {
        return;
    }
    // The stored line is "source = target": such a source would read back as another rule or a comment.
    if (source.find('=') != std::string::npos || source.starts_with('#')) {
        local->replaceRefusal.set(V4Text("What you say cannot contain “=” or start with “#”."));
        return;
    }
    local->replaceRefusal.set(InterfaceText());
    st->replacementsText.set(V4WordList::settingReplacement(source, target, st->replacementsText.get()));
    act (&PrefsWindow::saveReplacements)();
    local->replaceFrom.set(std::string());
    local->replaceTo.set(std::string());
}

// The index is the chip's position from wordChips. The text is replaced before the save, which
// gets no text passed to it.
void V4Pages::removeListEntry(platform::ui::Published<std::string>& text, void (PrefsWindow::*save)(),
                              int index) const {
    text.set(V4WordList::removing(index, text.get()));
    act(save)();
}

void V4Pages::appendListEntry(platform::ui::Published<std::string>& text, void (PrefsWindow::*save)(),
                              const std::string& word) const {
    text.set(V4WordList::appending(word, text.get()));
    act(save)();
}

ui::View V4Pages::vocabularyChips() const {
    return wordChips(*this, st->vocabText, &PrefsWindow::saveVocabulary);
}

ui::View V4Pages::myWordsChips() const {
    return wordChips(*this, st->myWordsText, &PrefsWindow::savePersonalDictionary);
}

ui::View V4Pages::words() const {
    (void)local->learnedRevision.get(); // a forgotten rule rebuilds the page
    // Loaded afresh at each build, since the store is not part of the published state.
    const std::vector<LearnedDictationReplacement> learned = DictationLearningStore::shared().loadRules();
    std::vector<ui::View> groups;
    groups.push_back(group(V4Text("Words for speech recognition"), {vocabularyChips()},
                           V4Text("Names, brands and terms Marlet should hear correctly. For dictation "
                                  "only — does not change keyboard typing.")));
    groups.push_back(
        group(V4Text("Replacements"), replacementRows(*this),
              V4Text("Short phrase in, full text out. For addresses, signatures, abbreviations.")));
    // The group is left out while nothing has been learned, unless revealCorrections asks for it;
    // then it appears with its placeholder row.
    if (!learned.empty() || v4->revealCorrections.get()) {
        groups.push_back(group(V4Text("Corrections"), correctionRows(*this, learned),
                               V4Text("Wrong word? Marlet menu → “Correct the last dictation”, fix it, and "
                                      "Marlet offers to remember it.")));
    }
    groups.push_back(
        group(V4Text("My words"), {myWordsChips()}, V4Text("Marlet never corrects these words.")));
    return frame(V4Text("Dictation dictionary"), std::move(groups));
}

} // namespace marlet
