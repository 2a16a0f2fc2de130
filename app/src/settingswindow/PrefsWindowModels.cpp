// The dictation model chosen by hand or by the speech language, the questions it asks first and
// their answers. Every answer carries the pick it was asked under and is dropped once another pick or
// a manual choice moved the counter on.
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/RecognitionLanguage.hpp"
#include "common/V4Text.hpp"
#include "dictation/DictationAutoModel.hpp"
#include "dictation/DictationFinalRoute.hpp"
#include "models/DictationModelCopy.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settingswindow/PrefsWindow.hpp"

#include <algorithm>

namespace marlet {
namespace {

// Settles which dictation model goes with a speech language and carries the choice through asking,
// downloading, storing and starting. confirmModelForLanguage gets a step from DictationAutoModel
// and either finishes at once or opens a question whose callback leads to one of the accept,
// decline or arrival handlers. Those handlers compare the pick they were given with
// automaticOfferPick_, which beginModelDecision raises. Accepted switches meet in
// switchModelAutomatically, and both these and manual choices of a usable model end in
// modelSelectionChanged.
std::string modelChoiceMode(bool automatic) {
    return automatic ? "automatic" : "manual";
}

// Works from strings alone and touches no window state, so the download callback can still call it
// after the PrefsWindow is gone.
void logLateModelArrival(const std::string& mode, const std::string& id) {
    Log::write("model choice: " + mode + " - " + id + " arrived after a later language pick, not switching");
}

} // namespace

// Searches the catalogue in order and returns a copy of the first match, or nullopt for an unknown
// id, so callers have to test the result before using it.
std::optional<ModelChoice> PrefsWindow::catalogueEntry(std::string_view id) {
    const auto& all = ModelChoice::all();
    auto found = std::ranges::find_if(all, [&](const ModelChoice& model) { return model.id == id; });
    return found == all.end() ? std::nullopt : std::optional(*found);
}

// Asks isUsable rather than the isInstalled entry of the same table. DictationAutoModel::step
// receives this test as its view of which models are at hand.
bool PrefsWindow::modelIsInstalled(const ModelChoice& model) const {
    return services_.models.isUsable(model);
}

// The counter goes up before the open question is dismissed. If the dismissal runs one of that
// question's callbacks, its pick is already out of date: a question asked under pick 4 meets a
// counter of 5 and its handler returns.
void PrefsWindow::beginModelDecision() {
    ++automaticOfferPick_;
    services_.dismissModelQuestion();
}

// Opens a new decision for the language in code, which may differ from the stored one. The three
// asking branches write neither the language nor the model and leave that to the answer; only the
// keep branch completes the choice here.
void PrefsWindow::confirmModelForLanguage(const std::string& code) {
    beginModelDecision();
    // An earlier notice has to be emptied here, because the counter has just moved on and the
    // timer set for that notice will no longer clear it.
    state_.recogLangNotice.set(InterfaceText());
    platform::Defaults& defaults = platform::Defaults::standard();
    const bool automatic = DictationAutoModel::isEnabled(defaults);
    const std::string mode = modelChoiceMode(automatic);
    const std::string current = ModelChoice::selectedID();
    const DictationAutoModel::Step step =
        DictationAutoModel::step(code, automatic, current, DictationAutoModel::offerDeclinedOn(defaults),
                                 DictationAutoModel::catalogue(),
                                 [this](const ModelChoice& model) { return modelIsInstalled(model); });
    // Copied after beginModelDecision has raised the counter, so the callbacks below carry the
    // number of this decision. A copy taken earlier would make its own answers look outdated.
    const std::int64_t pick = automaticOfferPick_;
    // Refers into the local step. The lambdas below capture it by copy, which copies the string
    // itself, so a late answer does not depend on step still existing.
    const std::string& target = step.targetID;
    // Without a host window the question is asked with a null anchor.
    const std::shared_ptr<platform::Window> anchor = host_ ? host_->sharedWindow() : nullptr;
    const std::string prefix = "model choice: " + mode + " - speech language " + code;
    using Kind = DictationAutoModel::Step::Kind;
    switch (step.kind) {
    case Kind::confirmSwitch: {
        // The picker keeps the stored language until the answer.
        state_.recogLang.set(RecognitionLanguage::selected());
        Log::write(prefix + " wants " + target + ", asking");
        services_.models.ask({.title = DictationModelCopy::title(code),
                              .lines = DictationModelCopy::switchLines(code),
                              .primary = V4Text("OK"),
                              .secondary = V4Text("Keep as it was"),
                              .accept =
                                  [this, alive = lifetime(), pick, automatic, target, code] {
                                      // The lambda holds a plain this pointer and may be run after
                                      // the window object has gone, so the lifetime handle is
                                      // tested before any member is used.
                                      if (alive.lock()) {
                                          modelSwitchAccepted(pick, automatic, target, code);
                                      }
                                  },
                              .decline =
                                  [this, alive = lifetime(), pick, mode, code, target] {
                                      if (alive.lock()) {
                                          modelSwitchDeclined(pick, mode, code, target);
                                      }
                                  }},
                             anchor);
        return;
    }
    case Kind::offerDownload:
        state_.recogLang.set(RecognitionLanguage::selected());
        Log::write(prefix + " needs " + target + ", offering the download");
        services_.models.offerDownload(code, DictationModelCopy::offerText(code), anchor,
                                       [this, alive = lifetime(), pick, mode, target, automatic, code] {
                                           if (alive.lock()) {
                                               offeredModelArrived(pick, mode, target, automatic, code);
                                           } else {
                                               logLateModelArrival(mode, target);
                                           }
                                       });
        return;
    case Kind::offerReturn:
        state_.recogLang.set(RecognitionLanguage::selected());
        Log::write(prefix + " on " + current + ", offering " + target);
        services_.models.ask({.title = V4Text("Go back to Parakeet?"),
                              .lines = DictationModelCopy::returnLines(),
                              .primary = V4Text("Go back"),
                              .secondary = V4Text("Stay on Whisper"),
                              .accept =
                                  [this, alive = lifetime(), pick, target, code] {
                                      if (alive.lock()) {
                                          returnAccepted(pick, target, code);
                                      }
                                  },
                              .decline =
                                  [this, alive = lifetime(), pick, code, target] {
                                      if (alive.lock()) {
                                          returnDeclined(pick, code, target);
                                      }
                                  }},
                             anchor);
        return;
    case Kind::keep:
        break;
    }
    Log::write(prefix + " keeps " + current);
    const std::optional<ModelChoice> selected = ModelChoice::selected();
    // A sherpa model leaves a specific language unstored and the picker returns to the stored one.
    // Choosing automatic, or having no selected model, skips this block and stores the code below.
    if (selected && selected->engine == ASREngine::sherpa && code != RecognitionLanguage::automatic) {
        // Parakeet hears the language by itself: the picker stays as it was.
        state_.recogLang.set(RecognitionLanguage::selected());
        // The notice appears only for a language outside whisperLanguages. For one inside that set
        // the picker goes back without a message.
        if (!DictationAutoModel::whisperLanguages().contains(code)) {
            showRecognisedByItselfNotice(code);
        }
        return;
    }
    RecognitionLanguage::setSelected(code);
    state_.recogLang.set(code);
    logRecognitionLanguage(code);
}

// Shows the notice and has the main queue remove it after languageNoticeSeconds. The delayed call
// carries the present counter and a copy of the text, by which clearLanguageNotice recognises the
// notice it belongs to.
void PrefsWindow::showRecognisedByItselfNotice(const std::string& code) {
    const InterfaceText notice = V4Text("I recognize this language on my own, no need to pick it");
    state_.recogLangNotice.set(notice);
    Log::write("model choice: speech language " + code + " on Parakeet - recognised by itself, " +
               "the picker stays on Automatic (notice shown)");
    platform::DispatchQueue::main().asyncAfter(
        languageNoticeSeconds, [this, alive = lifetime(), pick = automaticOfferPick_, notice] {
            if (alive.lock()) {
                clearLanguageNotice(pick, notice);
            }
        });
}

// The text alone is not enough, since the notice reads the same for every language. If one is
// shown under pick 7 and another under pick 8, the first timer finds 8 and leaves the newer notice
// to its own timer. The text test covers a notice that was replaced without a new decision.
void PrefsWindow::clearLanguageNotice(std::int64_t pick, const InterfaceText& notice) {
    if (pick == automaticOfferPick_ && state_.recogLangNotice.get() == notice) {
        state_.recogLangNotice.set(InterfaceText());
    }
}

void PrefsWindow::logRecognitionLanguage(const std::string& code) const {
    Log::write("recognition language: " +
               (code == RecognitionLanguage::automatic ? std::string("auto (by speech)") : "pinned " + code));
}

// Switches to automatic mode and then runs the stored language through a fresh decision. The mode
// must be stored first, because confirmModelForLanguage reads it back from the defaults.
void PrefsWindow::setModelAutomatic() {
    if (!state_.modelsEnabled.get()) {
        return;
    }
    platform::Defaults& defaults = platform::Defaults::standard();
    DictationAutoModel::setEnabled(defaults, true);
    // Forgets an earlier refusal, so that the step worked out below is not held back by it.
    DictationAutoModel::storeOfferDeclined(defaults, std::nullopt);
    Log::write("model choice: automatic (follows the speech language)");
    state_.modelAutomatic.set(true);
    confirmModelForLanguage(RecognitionLanguage::selected());
    // Brings the rest of the window in line. readState does not write recogLangNotice, so it
    // leaves a notice put up by the decision in place.
    reloadState();
}

// Applies a model picked by hand. An unknown id, disabled models, an absent engine or a pinned
// language all return before anything is stored, which leaves the mode, the counter and an open
// question as they were. After that the model is downloaded, switched to, or merely shown again if
// it is already selected.
void PrefsWindow::chooseModel(const std::string& id, bool fromManager) {
    const std::optional<ModelChoice> model = catalogueEntry(id);
    if (!state_.modelsEnabled.get() || !model) {
        return;
    }
    if (model->engine == ASREngine::sherpa) {
        // Either the loaded runtime or the bridge route is enough; the choice is refused only when
        // both are absent.
        if (!services_.models.sherpaRuntimeLoaded() && !DictationFinalRoute::usesBridge()) {
            state_.footer.set(TableText{"prefs.model.engineUnavailable",
                                        "Эта версия Marlet не поддерживает модель. Выберите другую."});
            return;
        }
        // Tests the language shown in the picker. With a language such as "de" on show, a sherpa
        // model is refused with a footer message until the picker is set to automatic.
        if (state_.recogLang.get() != RecognitionLanguage::automatic) {
            state_.footer.set(TableText{"prefs.model.chooseAutoFirst",
                                        "Для этой модели сначала выберите язык «Автоматически»."});
            return;
        }
    }
    platform::Defaults& defaults = platform::Defaults::standard();
    DictationAutoModel::setEnabled(defaults, false);
    DictationAutoModel::storeOfferDeclined(defaults, std::nullopt);
    Log::write("model choice: manual " + id);
    // Comes after the refusals, so only a choice that goes ahead makes earlier questions and their
    // answers outdated.
    beginModelDecision();
    state_.modelAutomatic.set(false);
    // A choice from the manager is judged by isInstalled, one from elsewhere by isUsable.
    const bool usable =
        fromManager ? services_.models.isInstalled(*model) : services_.models.isUsable(*model);
    if (!usable) {
        // The selected id is not changed at this point, so the previous model stays selected when
        // the download begins.
        downloadModel(*model);
    } else if (id != ModelChoice::selectedID()) {
        modelSelectionChanged(*model);
    } else {
        reloadState();
    }
}

// Reloads the model and watches the start; a second reload after it would wipe the watch's line.
void PrefsWindow::switchModelAutomatically(const std::string& id, const std::string& language) {
    // Looked up before anything is written, so an unknown id leaves the language, the mode and the
    // model untouched.
    const std::optional<ModelChoice> model = catalogueEntry(id);
    if (!model) {
        return;
    }
    // The model has a say in which language is kept, so the stored value can differ from the one
    // asked for. The store, the picker and the second log line use the result, while the first log
    // line names the request.
    const std::string stored = DictationAutoModel::languageToStore(language, id);
    RecognitionLanguage::setSelected(stored);
    state_.recogLang.set(stored);
    platform::Defaults& defaults = platform::Defaults::standard();
    // Accepting a switch turns automatic mode on even when the question was asked in manual mode.
    // The modelAutomatic field follows through the reload in modelSelectionChanged.
    DictationAutoModel::setEnabled(defaults, true);
    DictationAutoModel::storeOfferDeclined(defaults, std::nullopt);
    Log::write("model choice: automatic - speech language " + language + " -> " + id);
    logRecognitionLanguage(stored);
    modelSelectionChanged(*model);
}

// The order matters. The id is stored first because readState takes modelID from the store, and
// the reload comes before watchModelStart because readState empties the footer.
void PrefsWindow::modelSelectionChanged(const ModelChoice& model) {
    ModelChoice::storeSelectedID(model.id);
    services_.models.start(model);
    platform::NotificationCenter::defaultCenter().post(std::string(modelMenuNeedsUpdate));
    reloadState();
    watchModelStart(model);
}

// The answer counts only if no newer decision has begun and the mode is still the one in force
// when the question was asked; otherwise it is dropped without a log line.
void PrefsWindow::modelSwitchAccepted(std::int64_t pick, bool automatic, const std::string& id,
                                      const std::string& code) {
    if (pick != automaticOfferPick_ ||
        automatic != DictationAutoModel::isEnabled(platform::Defaults::standard())) {
        return;
    }
    switchModelAutomatically(id, code);
}

// Refusing the switch refuses the language with it: the new code is not stored, and the picker
// shows the stored language again.
void PrefsWindow::modelSwitchDeclined(std::int64_t pick, const std::string& mode, const std::string& code,
                                      const std::string& id) {
    if (pick != automaticOfferPick_) {
        return;
    }
    Log::write("model choice: " + mode + " - speech language " + code + " declined " + id + ", keeps " +
               ModelChoice::selectedID());
    state_.recogLang.set(RecognitionLanguage::selected());
}

// Runs once the offered model is reported ready, which may be long after the question. An outdated
// pick is logged, while a changed mode ends quietly.
void PrefsWindow::offeredModelArrived(std::int64_t pick, const std::string& mode, const std::string& id,
                                      bool automatic, const std::string& code) {
    if (pick != automaticOfferPick_) {
        logLateModelArrival(mode, id);
        return;
    }
    if (automatic != DictationAutoModel::isEnabled(platform::Defaults::standard())) {
        return;
    }
    const std::optional<ModelChoice> model = catalogueEntry(id);
    // Asks again whether the model is downloaded, so a report without a downloaded model switches
    // nothing.
    if (model && services_.models.isDownloaded(*model)) {
        switchModelAutomatically(id, code);
    }
}

// The counter is the only test here. setModelAutomatic and chooseModel both begin a new decision,
// so a mode change made through them drops this answer as well.
void PrefsWindow::returnAccepted(std::int64_t pick, const std::string& id, const std::string& code) {
    if (pick != automaticOfferPick_) {
        return;
    }
    switchModelAutomatically(id, code);
}

// Only the change of model is refused here, so unlike modelSwitchDeclined the chosen language is
// stored and shown while the current model stays.
void PrefsWindow::returnDeclined(std::int64_t pick, const std::string& code, const std::string& id) {
    if (pick != automaticOfferPick_) {
        return;
    }
    platform::Defaults& defaults = platform::Defaults::standard();
    // Read once, so the log and the remembered refusal name the same model.
    const std::string kept = ModelChoice::selectedID();
    Log::write("model choice: " + modelChoiceMode(DictationAutoModel::isEnabled(defaults)) +
               " - speech language " + code + " declined " + id + ", keeps " + kept);
    // The return offer is not repeated while this model stays selected.
    DictationAutoModel::storeOfferDeclined(defaults, kept);
    RecognitionLanguage::setSelected(code);
    state_.recogLang.set(code);
    logRecognitionLanguage(code);
    reloadState();
}

} // namespace marlet
