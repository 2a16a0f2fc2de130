/*
 * Builds the dictation settings page, from the way of dictating through recognition, microphone
 * and text format to history and storage. dictation() assembles the groups, while small methods
 * make the single controls and decide when they are disabled. The dictation mode and the note that
 * live text was asked for are kept in local; the other choices made here go to PrefsWindow, and
 * navigation goes through v4. Several rows come and go with the state, such as download progress,
 * notices and the microphone target. Storage and history rows are wrapped by ownView, so a change
 * in their figures need not rebuild the whole page.
 */
#include "common/ByteCount.hpp"
#include "common/Localization.hpp"
#include "common/OnboardingMilestones.hpp"
#include "common/RecognitionLanguage.hpp"
#include "common/V4Text.hpp"
#include "design/MarletDialogProgressBar.hpp"
#include "design/V4Font.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/ModelChoice.hpp"
#include "models/ModelPerformance.hpp"
#include "models/NativePilotAssets.hpp"
#include "models/RecognitionStorage.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4MicRows.hpp"
#include "settings/kit/V4Row.hpp"
#include "settings/kit/V4Seg.hpp"
#include "settings/kit/V4Select.hpp"
#include "settings/kit/V4Switch.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/pages/V4DictationFormatRows.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "stats/V4StatsModel.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

namespace marlet {
namespace {

// Compared with the current live typing engine; the row that offers the streaming model appears
// for this engine only.
constexpr std::string_view parakeetEngineName = "parakeet";
// Stands for the automatic choice among the model ids in the pop-up. It must differ from every
// catalogue id, or picking that model would switch to automatic instead.
constexpr std::string_view automaticModelValue = "automatic";
// The usual targets in percent; micInputLevelTargetChoice adds the current one if it is not among
// them.
constexpr int micLevelTargets[] = {60, 70, 80, 90, 100};

// A fraction shown to whole percent, rounded first to two decimals as the progress reports it.
InterfaceText roundedProgressPercent(double fraction) {
    // For example, 0.456 becomes round(45.6) / 100 = 0.46. A fraction from 0.995 up already
    // becomes 1, so the text can reach the full percentage shortly before the work ends.
    return InterfaceText::written(
        [fraction] { return V4StatsModel::percentText(std::round(fraction * 100) / 100); });
}

// A size in bytes written out in the interface language's way.
InterfaceText byteSize(std::int64_t bytes) {
    // The closure keeps the number rather than a finished string, so the formatting happens when
    // the text is written out.
    return InterfaceText::written([bytes] { return RecognitionStorage::formatBytes(bytes); });
}

// The page's buttons draw no disabled look of their own.
ui::View disabledWhen(ui::View control, bool disabled) {
    // Both parts are needed: disabled() stops the clicks and the half opacity is what lets the
    // user see it.
    return control.disabled(disabled).opacity(disabled ? 0.5 : 1);
}

ui::View dictationCaption(const InterfaceText& text, const V4Palette& p) {
    return V4Font::styled(ui::Text(text), {.size = 13.5}).foreground(p.sec());
}

// The model pop-up's options: the automatic choice naming the model it holds now, then the catalogue.
std::vector<std::pair<std::string, InterfaceText>> dictationModelOptions(const std::string& modelID) {
    const auto& all = ModelChoice::all();
    auto current = std::ranges::find_if(all, [&](const ModelChoice& model) { return model.id == modelID; });
    // A model id missing from the catalogue is shown as it is, so the automatic option still names
    // something.
    const std::string currentTitle = current == all.end() ? modelID : current->shortTitle;
    std::vector<std::pair<std::string, InterfaceText>> options{
        {std::string(automaticModelValue), InterfaceText::written([currentTitle] {
             // The word is looked up inside the closure, and the model's title is joined to it
             // there; translating it outside would fix it in the language of the moment the
             // options were built.
             return V4Text::localized("Automatic") + " · " + currentTitle;
         })}};
    for (const ModelChoice& model : all) {
        // Title and id are copied, since the text may be written out long after this loop has
        // moved on.
        options.emplace_back(model.id, InterfaceText::written([title = model.menuTitle, id = model.id] {
                                 return title + " · " + ModelPerformance::downloadSizeText(id);
                             }));
    }
    return options;
}

} // namespace

ui::View V4Pages::dictationModeChoice() const {
    // The option values have to match what rawValue() returns for the two modes, because the
    // selected segment is found by comparing these strings. A mismatch would leave the current
    // mode without a matching option.
    return V4Seg<std::string>{.options = {{"hold", V4Text("Hold")}, {"toggle", V4Text("Press to toggle")}},
                              .value = std::string(local->mode().rawValue()),
                              .p = p,
                              .pick = [page = *this](const std::string& raw) {
                                  if (page.ctl) {
                                      // Anything other than "toggle" is taken as hold. The new
                                      // mode goes to local, and the controller serves only as a
                                      // guard.
                                      page.local->setMode(raw == "toggle" ? DictationInputMode::toggle
                                                                          : DictationInputMode::hold);
                                  }
                              }};
}

ui::View V4Pages::liveTypingSwitch() const {
    return switchControl([](const PrefsState& state) { return state.nativePilotOn.get(); },
                         [](const V4Pages& page) {
                             if (!page.ctl) {
                                 return;
                             }
                             // Read at the flip, so the direction follows the current state and
                             // not the one the page was built with.
                             const bool on = page.st->nativePilotOn.get();
                             // Asked for here: the download row may now offer the missing model.
                             if (!on) {
                                 // Set before the controller is called, so the request is already
                                 // recorded when live typing starts to turn on. Turning it off
                                 // leaves the mark as it is.
                                 page.local->liveTextAsked.set(true);
                             }
                             page.ctl->setNativePilotOn(!on);
                         })
        .accessibilityIdentifier("prefs-dictation-live-typing");
}

ui::View V4Pages::streamingModelDownload() const {
    // While the pilot is busy the row in dictation() shows the percentage instead, and leaving the
    // button out prevents a second start from here.
    if (st->nativePilotBusy.get()) {
        return ui::View();
    }
    // With the runtime missing the button stays visible but cannot be pressed.
    return disabledWhen(button(
                            V4Text("Download"),
                            [c = ctl] {
                                if (c) {
                                    c->installStreamingModel(true);
                                }
                            },
                            ButtonKind::primary),
                        NativePilotAssets::readiness() == NativePilotAssetReadiness::runtimeMissing);
}

ui::View V4Pages::liveTypingModelCaption() const {
    // The model name and the number stay the same, and only the unit is filled in as a
    // translatable text: "Parakeet TDT v3 · 2 s" with an untranslated unit.
    return dictationCaption(
        InterfaceText(TableText{"Parakeet TDT v3 · 2 %@", "Parakeet TDT v3 · 2 %@"}, {V4Text("s")}), p);
}

ui::View V4Pages::speechLanguageChoice() const {
    // The automatic choice goes first, ahead of the listed languages, and carries the code that
    // stands for it in the setting.
    std::vector<std::pair<std::string, InterfaceText>> languages{
        {std::string(RecognitionLanguage::automatic), V4Text("Automatic")}};
    for (const auto& [code, name] : RecognitionLanguage::choices) {
        languages.emplace_back(code, InterfaceText::verbatim(std::string(name))); // each in its own language
    }
    return ui::View(V4Select<std::string>{.options = std::move(languages),
                                          .value = st->recogLang.get(),
                                          .p = p,
                                          .fixedWidth = std::nullopt,
                                          .pick =
                                              [c = ctl](const std::string& code) {
                                                  if (c) {
                                                      // The pick stores nothing itself. The controller may
                                                      // have to settle the model for the new language
                                                      // first, and the pop-up shows the old value until
                                                      // recogLang changes.
                                                      c->confirmModelForLanguage(code);
                                                  }
                                              }})
        .accessibilityIdentifier("prefs-dictation-language");
}

ui::View V4Pages::modelChoice() const {
    // In automatic mode the pop-up selects the automatic option even though modelID still holds
    // the model in use; that id serves only to name it in the option's title. The whole control is
    // disabled while modelsEnabled is false.
    return disabledWhen(V4Select<std::string>{.options = dictationModelOptions(st->modelID.get()),
                                              .value = st->modelAutomatic.get()
                                                           ? std::string(automaticModelValue)
                                                           : st->modelID.get(),
                                              .p = p,
                                              .fixedWidth = std::nullopt,
                                              .pick =
                                                  [c = ctl](const std::string& id) {
                                                      if (!c) {
                                                          return;
                                                      }
                                                      // The automatic value must be caught before
                                                      // chooseModel, which expects the id of a real model.
                                                      if (id == automaticModelValue) {
                                                          c->setModelAutomatic();
                                                      } else {
                                                          c->chooseModel(id, false);
                                                      }
                                                  }},
                        !st->modelsEnabled.get())
        .accessibilityIdentifier("prefs-dictation-model");
}

ui::View V4Pages::speedEstimateCaption(const InterfaceText& estimate) const {
    return dictationCaption(estimate, p);
}

ui::View V4Pages::manageModelsButton() const {
    return button(
        V4Text("Manage models…"),
        [c = ctl, v = v4] {
            if (c) {
                // The list opens as an overlay through v4; the controller is not called, only
                // checked.
                v->setOverlay(V4Overlay::models());
            }
        },
        ButtonKind::secondary);
}

ui::View V4Pages::modelDownloadProgress() const {
    // The bar takes a fraction from 0 to 1, so a reported 1.02 is drawn as full and a negative
    // value as empty.
    return ui::View(MarletDialogProgressBar{
                        MarletDialogProgress::of(std::clamp(st->progressValue.get(), 0.0, 1.0)), p.line(),
                        p.acc()})
        .frame(120, std::nullopt);
}

ui::View V4Pages::micInputLevelSwitch() const {
    // The value is an optional bool. Only a known false disables the switch; while it is still
    // unknown the switch can be used. dictation() treats the unknown case in the same way.
    return switchControl(st->micInputLevelOn.get(), &PrefsWindow::toggleMicInputLevel,
                         st->micInputLevelAdjustable.get() == false)
        .accessibilityIdentifier("prefs-dictation-mic-level");
}

ui::View V4Pages::micInputLevelTargetChoice() const {
    // A set both sorts the targets and drops duplicates, so the current value is certain to have
    // an option. A stored 75 gives 60, 70, 75, 80, 90, 100, while a stored 80 adds nothing.
    std::set<int> targets(std::begin(micLevelTargets), std::end(micLevelTargets));
    targets.insert(st->micInputLevelTarget.get());
    std::vector<std::pair<int, InterfaceText>> options;
    for (const int target : targets) {
        // Dividing by 100.0 keeps the fraction, so 75 becomes 0.75; integer division would turn
        // each target below 100 into 0.
        options.emplace_back(
            target, InterfaceText::written([target] { return V4StatsModel::percentText(target / 100.0); }));
    }
    return ui::View(V4Select<int>{.options = std::move(options),
                                  .value = st->micInputLevelTarget.get(),
                                  .p = p,
                                  .fixedWidth = std::nullopt,
                                  .pick =
                                      [c = ctl](const int& percent) {
                                          if (c) {
                                              c->setMicInputLevelTarget(percent);
                                          }
                                      }})
        .accessibilityIdentifier("prefs-dictation-mic-target");
}

ui::View V4Pages::openHistoryButton() const {
    return button(
        V4Text("Open history"),
        [c = ctl, v = v4] {
            if (c) {
                // The tab is chosen before the page is switched, so the history page already finds
                // the phrases tab selected when it opens.
                v->historyTab.set("phrases");
                v->setPage(V4Page::history);
            }
        },
        ButtonKind::secondary);
}

ui::View V4Pages::showRecordingsButton(bool temporary) const {
    // One flag picks the size to test, the folder to reveal and the identifier, which keeps the
    // three in step. With zero bytes there is nothing to show and the button is disabled.
    const RecognitionStorage::AudioUsage usage = st->dictationStorage.get();
    return disabledWhen(button(
                            V4Text("Show in Finder"),
                            [c = ctl, temporary] {
                                if (c) {
                                    c->revealSavedAudio(temporary);
                                }
                            },
                            ButtonKind::secondary),
                        (temporary ? usage.temporary : usage.saved) == 0)
        .accessibilityIdentifier(temporary ? "prefs-dictation-temporary-audio"
                                           : "prefs-dictation-saved-audio");
}

ui::View V4Pages::dictation() const {
    // The mode is read once here, and both the hero sentence and the hint below it follow this
    // value, so the two cannot describe different modes.
    const bool toggle = local->mode() == DictationInputMode::toggle;
    const std::string key = dictationKeyLabel();
    std::vector<ui::View> groups;

    groups.push_back(featureHero(
        V4Icon::wave, V4Text("Speak — Marlet types"),
        toggle
            ? argumentText(V4Text("Press %@, speak, press it again — the text appears in any app. Speech is "
                                  "recognized on this Mac and never leaves it."),
                           key)
            : argumentText(V4Text("Hold %@ and speak — the text appears in any app. Speech is recognized on "
                                  "this Mac and never leaves it."),
                           key),
        localHeroBadge()));

    // Mode.
    std::vector<ui::View> mode;
    mode.push_back(row(V4Text("How to dictate"),
                       toggle ? V4Text("Hold until you finish speaking, or press and release; "
                                       "Enter finishes and sends")
                              : V4Text("Speak while holding the key"),
                       dictationModeChoice()));
    mode.push_back(V4Row{.label = V4Text("Live typing"),
                         .lead = std::nullopt,
                         .labelExtra = ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 6},
                                                  {V4Badge2{V4BadgeKind::beta, V4Text("beta"), p}}),
                         .hint = V4Text("Words are typed as you speak"),
                         .warn = false,
                         .p = p,
                         .control = liveTypingSwitch()});
    const bool busy = st->nativePilotBusy.get();
    // The model is offered only once the user has shown interest: by turning live typing on here,
    // through a download already running, or when the stored onboarding choice is false. Otherwise
    // a missing model goes unmentioned.
    const bool asked = local->liveTextAsked.get() || busy ||
                       OnboardingMilestones::storedDownloadChoice(platform::Defaults::standard()) == false;
    // Being busy keeps the row even if the model counts as ready. With ready and busy both true
    // the row stays and shows progress; once busy turns false it disappears.
    if (st->nativePilotEngine.get() == parakeetEngineName && (!st->nativePilotReady.get() || busy) && asked) {
        const InterfaceText& status = st->nativePilotStatus.get();
        // The hint has an order of precedence: the percentage while busy, then a status text if
        // there is one, and last the download size. A leftover status therefore cannot hide the
        // progress.
        mode.push_back(row(busy ? V4Text("Downloading the model…") : V4Text("Live typing needs a model"),
                           busy ? roundedProgressPercent(st->nativePilotProgress.get())
                           : !status.empty()
                               ? status
                               : argumentText(V4Text("Download once — %@"),
                                              formatByteCount(NativePilotAssets::shippedBytes, 0)),
                           streamingModelDownload()));
    }
    // This depends on the switch alone, so the model is named even while its files are still
    // missing.
    if (st->nativePilotOn.get()) {
        mode.push_back(row(V4Text("Live typing model"),
                           V4Text("Auto-detects the language. One language per sentence"),
                           liveTypingModelCaption()));
    }
    groups.push_back(group(V4Text("Mode"), std::move(mode)));

    // Recognition.
    std::vector<ui::View> recognition;
    recognition.push_back(selectRow(V4Text("Speech language"),
                                    V4Text("You can mix languages in one sentence"), speechLanguageChoice()));
    if (!st->recogLangNotice.get().empty()) {
        recognition.push_back(row(st->recogLangNotice.get(), std::nullopt, ui::View()));
    }
    recognition.push_back(selectRow(
        V4Text("Model"),
        st->modelAutomatic.get() ? std::optional(V4Text("Follows the speech language")) : std::nullopt,
        modelChoice()));
    // Copied into locals because the closure below keeps them and may run after this method has
    // returned.
    const std::string modelID = st->modelID.get();
    const bool usesBridge = st->modelUsesBridge.get();
    // The row is added only if there is an estimate for this model. The closure asks again when
    // the text is written and falls back to an empty string, since the optional could be empty by
    // then.
    if (ModelPerformance::estimateText(modelID, usesBridge)) {
        recognition.push_back(row(InterfaceText::written([] { return ModelPerformance::estimateCaption(); }),
                                  std::nullopt,
                                  speedEstimateCaption(InterfaceText::written([modelID, usesBridge] {
                                      return ModelPerformance::estimateText(modelID, usesBridge).value_or("");
                                  }))));
    }
    recognition.push_back(ownView(&V4Pages::modelsOnDiskRow));
    if (st->progressShown.get()) {
        // A progress text from the state takes precedence; the general wording fills in when it is
        // empty.
        const InterfaceText& text = st->progressText.get();
        recognition.push_back(row(text.empty() ? InterfaceText(V4Text("Downloading the model…")) : text,
                                  roundedProgressPercent(st->progressValue.get()), modelDownloadProgress()));
    }
    if (!st->footer.get().empty()) {
        recognition.push_back(row(st->footer.get(), std::nullopt, ui::View(), std::nullopt, true));
    }
    groups.push_back(group(V4Text("Recognition"), std::move(recognition)));

    // The microphone.
    const std::optional<bool> adjustable = st->micInputLevelAdjustable.get();
    std::vector<ui::View> microphone{V4MicRows{.p = p}};
    microphone.push_back(row(V4Text("Raise microphone level"),
                             adjustable == false ? V4Text("This microphone has no adjustable input level")
                                                 : V4Text("Sets the Mac's input level before dictation and "
                                                          "leaves it there"),
                             micInputLevelSwitch()));
    // The target matters only while the level is being raised, and it is hidden if the microphone
    // is known to have no adjustable level. An unknown answer still shows it.
    if (st->micInputLevelOn.get() && adjustable != false) {
        microphone.push_back(selectRow(V4Text("Raise up to"),
                                       V4Text("The position of the system slider; some microphones "
                                              "distort at the maximum"),
                                       micInputLevelTargetChoice()));
    }
    microphone.push_back(row(V4Text("Lower Mac volume while dictating"), std::nullopt,
                             switchControl(st->audioDuckingOn.get(), &PrefsWindow::toggleAudioDucking)
                                 .accessibilityIdentifier("prefs-dictation-ducking")));
    groups.push_back(group(std::nullopt, std::move(microphone)));

    groups.push_back(group(V4Text("Text format"), {V4DictationFormatRows{p}}));

    groups.push_back(
        group(V4Text("History"),
              {row(V4Text("Save dictation history"),
                   argumentText(V4Text("Up to %@ on this Mac"), std::to_string(DictationHistory::limit)),
                   switchControl(st->dictationHistoryOn.get(), &PrefsWindow::toggleDictationHistory)
                       .accessibilityIdentifier("prefs-dictation-history")),
               ownView(&V4Pages::recentDictationsRow)},
              V4Text("Turning this off does not delete saved dictations.")));
    // Both rows read the same storage figures but are wrapped one by one, so each is built in its
    // own body.
    groups.push_back(
        group(V4Text("Storage"), {ownView(&V4Pages::savedAudioRow), ownView(&V4Pages::temporaryAudioRow)}));
    return frame(V4Text("Dictation"), std::move(groups));
}

namespace {

// A row built in a body of its own: what it reads rebuilds it alone.
struct V4OwnRow {
    // Held by value, so the row does not depend on the page object that created it, which may be a
    // temporary.
    V4Pages pages;
    ui::View (V4Pages::*row)() const;

    // Two rows are equal when they have equal pages and point to the same method, so rows for
    // different methods never pass for one another.
    bool operator==(const V4OwnRow&) const = default;
    ui::View body() const { return (pages.*row)(); }
};

} // namespace

ui::View V4Pages::ownView(ui::View (V4Pages::*row)() const) const {
    // Accepts only const methods without parameters. That is why saved and temporary audio have a
    // method each, although both end in showRecordingsButton with a different flag.
    return V4OwnRow{*this, row};
}

ui::View V4Pages::modelsOnDiskRow() const {
    const std::vector<RecognitionStorage::Item>& items = st->modelStorageItems.get();
    // The type of the starting value sets the type of the sum. A plain 0 would add up in int,
    // which cannot hold more than 2,147,483,647 bytes, a total that a few models can pass.
    const std::int64_t onDisk = std::accumulate(
        items.begin(), items.end(), std::int64_t{0},
        [](std::int64_t sum, const RecognitionStorage::Item& item) { return sum + item.bytes; });
    // "Calculating…" appears only while loading with no items yet. A later refresh keeps showing
    // the total of the items already known, and an empty list that is not loading shows zero
    // bytes.
    return row(V4Text("Models on disk"),
               st->modelStorageLoading.get() && items.empty() ? InterfaceText(V4Text("Calculating…"))
                                                              : byteSize(onDisk),
               manageModelsButton());
}

ui::View V4Pages::recentDictationsRow() const {
    return row(V4Text("Recent dictations"),
               InterfaceText::written(
                   [count = st->dictationHistoryCount.get(), bytes = st->dictationStorage.get().history] {
                       return std::to_string(count) + " · ≈ " + RecognitionStorage::formatBytes(bytes);
                   }),
               openHistoryButton());
}

ui::View V4Pages::savedAudioRow() const {
    // The flag on the next line has to match the size read here: false goes with saved audio, true
    // with temporary audio.
    return row(V4Text("Saved dictation audio"), byteSize(st->dictationStorage.get().saved),
               showRecordingsButton(false));
}

ui::View V4Pages::temporaryAudioRow() const {
    return row(V4Text("Temporary dictation audio"), byteSize(st->dictationStorage.get().temporary),
               showRecordingsButton(true));
}

} // namespace marlet
