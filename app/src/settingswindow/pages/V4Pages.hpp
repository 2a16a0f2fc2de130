#pragma once

#include "common/InterfaceText.hpp"
#include "common/V4Text.hpp"
#include "design/V4Palette.hpp"
#include "dictation/LearnedDictationReplacement.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/ui/Binding.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"
#include "settings/keys/V4KeyboardMap.hpp"
#include "settings/keys/V4Keycap.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4Icon.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/V4Local.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

class PrefsWindow;

// What every settings page is built from, made afresh by the router for each drawing: the model, the
// window's interface state, the root's local state, the window controller (absent: the page's
// actions do nothing) and the palette. One builder per page, each in its own file.
struct V4Pages {
    PrefsState* st = nullptr;
    V4State* v4 = nullptr;
    V4Local* local = nullptr;
    PrefsWindow* ctl = nullptr;
    V4Palette p;

    bool operator==(const V4Pages&) const = default;

    ui::View general() const;
    ui::View keys() const;
    ui::View dictation() const;
    ui::View commands() const;
    ui::View improve() const;
    ui::View layout() const;
    ui::View meetings() const;
    ui::View awake() const;
    ui::View words() const;
    ui::View exclusions() const;
    ui::View history() const;
    ui::View privacy() const;
    ui::View appearance() const;
    ui::View account() const;

    // The Meetings page's cloud notes switch and its audio retention select.
    ui::View meetingNotesRow() const;
    ui::View meetingStorageRow() const;
    // The Privacy page's rows of where each feature runs, with the switch that keeps it all local.
    std::vector<ui::View> privacyWhere() const;
    // The Appearance page's controls: the cursor orb (local, no controller needed), the window theme,
    // the hover menu's style and each hideable section of it.
    ui::View cursorOrbSwitch() const;
    ui::View windowThemeChoice() const;
    ui::View hoverMenuStyleChoice() const;
    ui::View hoverMenuSectionSwitch(PrefsState::FlyoutKind section) const;
    // The Keep Mac awake page's status row, duration and display choices and its two switches.
    ui::View awakeStatusRow() const;
    ui::View awakeDurationChoice() const;
    ui::View awakeDisplayChoice() const;
    ui::View awakeBatterySwitch() const;
    ui::View awakeMenuRow() const;
    // The General page's controls. Licenses, feedback and what's new work without a controller.
    std::function<void(const std::string&)> appLanguagePick() const;
    ui::View openAtLoginSwitch() const;
    ui::View updateDownloadButton() const;
    ui::View updateCheckAccessory() const;
    ui::View licensesButton() const;
    ui::View feedbackButton() const;
    std::function<void()> whatsNewToggle() const;
    ui::View whatsNewItem(std::size_t position, const std::string& text) const;

    // The page frame with its title in the interface language and the window's compact spacing.
    ui::View frame(const V4Text& title, std::vector<ui::View> groups) const;
    // The rows and groups every page builds from. An action of the controller does nothing without one.
    std::function<void()> act(void (PrefsWindow::*action)()) const;
    ui::View row(InterfaceText label, std::optional<InterfaceText> hint, ui::View control,
                 std::optional<ui::View> lead = std::nullopt, bool warn = false) const;
    // A row whose select cuts its own title before the row's label.
    ui::View selectRow(InterfaceText label, std::optional<InterfaceText> hint, ui::View select,
                       std::optional<ui::View> lead = std::nullopt) const;
    ui::View switchRow(InterfaceText label, std::optional<InterfaceText> hint, bool on,
                       void (PrefsWindow::*action)(), bool disabled = false) const;
    // The switch alone, showing `on` and running the controller's `action` once per flip.
    ui::View switchControl(bool on, void (PrefsWindow::*action)(), bool disabled = false) const;
    // The switch of an on/off row. It shows what `read` gives at build time and never turns itself: a
    // flip runs `flip` once with a copy of this page, and the next build shows what was stored.
    ui::View switchControl(const std::function<bool(const PrefsState&)>& read,
                           std::function<void(const V4Pages&)> flip) const;
    // A row's accessories side by side, centred on one line.
    ui::View centeredAccessory(const std::function<std::vector<ui::View>(const V4Pages&)>& content) const;
    // The caption of a row button.
    static ui::View captionLabel(const InterfaceText& text);
    ui::View group(std::optional<V4Text> title, std::vector<ui::View> rows,
                   std::optional<InterfaceText> foot = std::nullopt) const;
    // A button of the pages: primary, secondary or the small plain one.
    enum class ButtonKind { primary, secondary, small };
    ui::View button(const InterfaceText& label, std::function<void()> action, ButtonKind kind) const;

    // A group whose foot has runs of its own.
    ui::View group(std::optional<V4Text> title, std::vector<ui::View> rows, ui::Text foot) const;
    // A one-line list row of the Dictionary and Layout exceptions pages, and the "×" that removes it.
    ui::View listRow(std::vector<ui::View> parts) const;
    ui::View listRow(ui::View content) const;
    ui::View removeMark(const InterfaceText& tooltip, std::function<void()> action) const;
    // The replacement editor's Add or Save: the edited rule written, saved and the editor emptied; a
    // source its stored line could not hold is refused with the reason under the editor.
    void commitReplacement() const;
    // The Dictionary page's two word lists as chips; each edit rewrites the text, then saves it.
    ui::View vocabularyChips() const;
    ui::View myWordsChips() const;
    // One word list's edits: the entry at `index` out (none when outside the list) or `word` appended,
    // the list written back one entry a line, then saved by the controller's `save` when there is one.
    void removeListEntry(platform::ui::Published<std::string>& text, void (PrefsWindow::*save)(),
                         int index) const;
    void appendListEntry(platform::ui::Published<std::string>& text, void (PrefsWindow::*save)(),
                         const std::string& word) const;
    // Drops the learned correction from the learning store.
    static void forgetLearnedRule(const LearnedDictationReplacement& rule);

    // A hero's badge of where the feature runs, its text in the interface language of the build.
    ui::View heroBadge(const V4Text& text, V4BadgeKind kind) const;
    // The badge of the heroes of features that run on this Mac.
    ui::View localHeroBadge() const;
    // The hero at the top of a feature page, the page's badge, picture or buttons in its actions.
    ui::View featureHero(V4Icon icon, InterfaceText title, InterfaceText text, ui::View actions) const;

    // The Dictation page's Mode group: the mode pick, the live-typing switch, the streaming model's
    // Download button (nothing while it downloads) and the live-typing model's caption.
    ui::View dictationModeChoice() const;
    ui::View liveTypingSwitch() const;
    ui::View streamingModelDownload() const;
    ui::View liveTypingModelCaption() const;
    // Its Recognition group: the speech language and model picks (the model's dimmed and closed while
    // a model downloads), the speed estimate the page obtained, the models sheet's button and the
    // model download's bar.
    ui::View speechLanguageChoice() const;
    ui::View modelChoice() const;
    ui::View speedEstimateCaption(const InterfaceText& estimate) const;
    ui::View manageModelsButton() const;
    ui::View modelDownloadProgress() const;
    // Its microphone, History and Storage groups: the input level's switch (disabled for a microphone
    // whose level cannot be set) and target, the History page's phrases, and the saved or temporary
    // recordings in the file viewer, disabled while there are none.
    ui::View micInputLevelSwitch() const;
    ui::View micInputLevelTargetChoice() const;
    ui::View openHistoryButton() const;
    ui::View showRecordingsButton(bool temporary) const;
    // The rows of what the storage listing measures (the models on disk, the recent dictations, the
    // saved and the temporary audio), each a view of its own: the listing the controller makes as the
    // page opens answers into them alone, not into the whole page.
    ui::View modelsOnDiskRow() const;
    ui::View recentDictationsRow() const;
    ui::View savedAudioRow() const;
    ui::View temporaryAudioRow() const;
    ui::View ownView(ui::View (V4Pages::*row)() const) const;

    // The Voice commands page's first two switches (voice commands wait for the microphone and
    // Accessibility), its route choice, the ChatGPT row's one button for the sign-in state, and the
    // Replies group's two switches and the signature editor's binding (an edit without a controller is
    // dropped).
    std::vector<ui::View> commandsSwitches() const;
    ui::View commandRouteChoice() const;
    ui::View codexSignInRow(CodexLoginState state) const;
    ui::View replyAutoInsertSwitch() const;
    ui::View signatureSwitch() const;
    ui::Binding<std::string> signatureBinding() const;

    // The Proofreading page's before-and-after example and its two switches.
    std::vector<ui::View> improveExample() const;
    std::vector<ui::View> improveSwitches() const;

    // The Layout auto-fix page's hero picture and its link to the exceptions, which needs no controller.
    ui::View layoutHeroExample() const;
    ui::View layoutExceptionsLink() const;

    // The Keyboard shortcuts page: the keyboard with the assigned keys lit, the rows of assigned keys,
    // and their caps, which record a new key for the controller to store or refuse.
    static ui::View keysMap(std::vector<V4KeyboardMap::Entry> hot, const V4Palette& p);
    std::vector<ui::View> assignedKeys(bool toggle) const;
    V4Keycap dictationKeycap() const;
    V4Keycap commandKeycap(const V4Key& key) const;
    V4Keycap polishKeycap(const V4Key& key) const;
    V4Keycap convertWordKeycap() const;

    // The shortcuts the keys page names and colours.
    enum class Shortcut { dictation, command, polish };
    struct KeyColor {
        ui::Color color;
        V4Text caption;
    };
    static const KeyColor& keyColors(Shortcut shortcut);
    // The stored dictation key's name, or the default key's while none is stored.
    std::string dictationKeyLabel() const;
    // What a shortcut's recorder must refuse: the other shortcuts in force, with the names it shows.
    std::vector<ShortcutConflict> keyConflicts(Shortcut shortcut) const;

    // An interface text whose format has one "%@", filled with `value`.
    static InterfaceText argumentText(const V4Text& format, std::string value);
    // A text the window's reload writes into its state again at each change of language (a status, a
    // count), so the page shows it as it stands.
    static InterfaceText reloadedText(const std::string& text);
    // When a history item was made: "today, " and the time, else the day, month and time, in the
    // interface language's arrangement.
    static std::string historyTime(platform::Date date);

    // The General page's "What's new" items: the stand's, else this version's release notes, else
    // the build's own lines.
    static std::vector<std::string> news();
};

} // namespace marlet
