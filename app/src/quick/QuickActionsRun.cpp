/*
 * Carries a picked action from the bar to its end. run() settles the menu, copy and dictionary
 * cases at once and passes the others to runCloudAction(), which sends the text; handleResult()
 * later examines the answer and gives it to the bar. applyResult() takes a shown result back to
 * the source application and has the selection read again before finishReplacement() pastes. Each
 * request gets a fresh UUID in requestGeneration_, and an answer with another generation is
 * dropped, so replacing or clearing that field is enough to disown a request.
 */
#include "ai/AIProvider.hpp"
#include "ai/CloudConsent.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "delivery/Paste.hpp"
#include "dictation/DictationPromptPlan.hpp"
#include "input/SecureInput.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "quick/CloudResultWindow.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionResultCheck.hpp"
#include "quick/QuickActionSelectionReader.hpp"
#include "quick/QuickActionUsageStore.hpp"
#include "quick/QuickActionsController.hpp"
#include "quick/QuickClipboardCopy.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "screenreply/ScreenReplyCoordinator.hpp"
#include "stats/MonthlyStats.hpp"

namespace marlet {
namespace {

std::string runQuoted(QuickActionID action) {
    return "«" + std::string(rawValue(action)) + "»";
}

std::string runRouteLogName(ScreenCommandRoute route) {
    return route == ScreenCommandRoute::personalCodex ? "ChatGPT" : "cloud";
}

// Counts graphemes, so a letter followed by a combining accent is 1; the log gets this length in
// place of the text.
std::string runCharacterCount(std::string_view text) {
    return std::to_string(platform::Text::graphemeCount(text));
}

} // namespace

void QuickActionsController::run(QuickActionID action, const QuickActionSelection& selection) {
    auto& bar = QuickActionPanelController::shared();
    // This test comes before the switch, so in a smoke run even copy and the dictionary leave the
    // clipboard and the stored words untouched.
    if (MarletRuntimeSafety::isQuickActionsSmoke()) {
        Log::write("Quick Actions smoke: " + runQuoted(action) + " shown, action blocked");
        bar.showMessage(TableText{"quickActions.testMode", "Тестовый режим"},
                        TableText{"quickActions.testMode.detail", "Действие не выполнялось"});
        return;
    }
    switch (action) {
    case QuickActionID::more:
        bar.showMoreMenu(selection);
        return;
    case QuickActionID::copy:
        copyToClipboard(selection.text);
        bar.showMessage(TableText{"quickActions.copied", "Скопировано"},
                        InterfaceText::verbatim(selection.appName));
        QuickActionUsageStore::shared().record(QuickActionID::copy, selection);
        return;
    case QuickActionID::addToDictionary:
        addToDictionary(selection);
        return;
    default:
        runCloudAction(action, selection);
        return;
    }
}

void QuickActionsController::addToDictionary(const QuickActionSelection& selection) {
    auto& bar = QuickActionPanelController::shared();
    // Normalizing doubles as validation: an empty result means the selection cannot be stored as a
    // word, and nothing is added.
    auto word = PersonalDictionary::normalize(selection.text);
    if (!word) {
        bar.showMessage(TableText{"quickActions.notAWord", "Это не слово"},
                        TableText{"quickActions.notAWord.detail", "В словарь берётся одно слово без цифр"});
        return;
    }
    const bool added = PersonalDictionary::add(*word);
    // Built after the add, so the counts already include a new word. The total and the number that
    // fits the recognition prompt can differ: with 40 words of which 30 fit, the message shows
    // both 40 and 30.
    const auto plan =
        DictationPromptPlan::make(DictationContext{selection.bundleID, selection.appName},
                                  DictationLearningStore::shared(), PersonalDictionary::entries());
    const std::string total = std::to_string(plan.personalTotal);
    const std::string held = std::to_string(plan.personalFit);
    Log::write("personal dictionary: " + std::string(added ? "+" : "already there") + " " +
               Log::userText(*word) + " — words " + total + ", in the recognition prompt " + held);
    bar.showMessage(
        added ? TableText{"quickActions.dictionary.added", "Добавлено в словарь"}
              : TableText{"quickActions.dictionary.already", "Уже в словаре"},
        InterfaceText(TableText{"quickActions.dictionary.count", "слов %1$@, в подсказке распознавания %2$@"},
                      {total, held}));
}

std::optional<QuickActions::BusyNotice> QuickActionsController::busyNotice() const {
    return QuickActions::busyNotice(CloudResultWindow::shared().isShowingResult(),
                                    ScreenReplyActivity::shared().owner(),
                                    ScreenReplyCoordinator::shared().isGenerating());
}

void QuickActionsController::runCloudAction(QuickActionID action, const QuickActionSelection& selection) {
    auto& bar = QuickActionPanelController::shared();
    // Refusing here, before any generation changes, leaves a request already under way able to
    // deliver its answer.
    if (auto notice = busyNotice()) {
        Log::write("Quick Actions: " + runQuoted(action) + " deferred - reply window is busy");
        bar.showMessage(notice->title, notice->detail);
        return;
    }
    ScreenCommandRoute route = ScreenCommandRouteStore::isPersonalCodex() ? ScreenCommandRoute::personalCodex
                                                                          : ScreenCommandRoute::currentCloud;
    // Consent is resolved just when something could really be sent; with the cloud off or the
    // route not ready, the code falls through to the explanation at the end instead.
    if (AIProvider::isReady(route) && QuickActions::isCloudEnabled()) {
        const auto outcome = CloudConsent::resolve(route, "Quick Actions " + std::string(rawValue(action)),
                                                   platform::Defaults::standard());
        const auto sendRoute = outcome.sendRoute();
        if (!sendRoute) {
            bar.presentError(outcome.failureMessage().value_or(InterfaceText()), selection, true);
            return;
        }
        // Consent may settle on another route than the one chosen above, which is why readiness is
        // tested again before sending.
        route = *sendRoute;
    }
    const std::string generation = platform::Crypto::uuidString();
    // A selection read scheduled earlier carries a different generation from now on, so it no
    // longer matches the current one.
    detectionGeneration_ = generation;
    // One request is tracked at a time: the earlier call is cancelled, and the new generation
    // makes its answer stale even if it still arrives.
    if (activeTask_) {
        activeTask_->cancel();
    }
    requestGeneration_ = generation;
    bar.waitInCorner(InterfaceText::written([action] { return title(action); }),
                     weakly([this] { cancelFromWaitingCard(); }));
    if (AIProvider::isReady(route) && QuickActions::isCloudEnabled()) {
        Log::write("Quick Actions: " + runQuoted(action) + " → " + runRouteLogName(route) + " (" +
                   runCharacterCount(selection.text) + " characters)");
        // The callback captures the action, selection and generation by value, because it can run
        // long after the caller's references are gone; weakly() skips it once the controller has
        // been destroyed.
        activeTask_ = QuickActionAPIClient::shared().perform(
            selection.text, action, route, nullptr,
            weakly([this, generation, action, selection](QuickActionAPIClient::Outcome outcome) {
                handleResult(std::move(outcome), generation, action, selection);
            }));
        return;
    }
    // Two separate causes end here: the cloud switched off in the settings, or a route that is not
    // ready and supplies its own reason.
    const InterfaceText reason =
        QuickActions::isCloudEnabled()
            ? AIProvider::unavailableReason(route)
            : InterfaceText(TableText{"quickActions.cloudOff",
                                      "«%1$@» работает только через облако, а оно выключено в настройках."},
                            {InterfaceText::written([action] { return title(action); })});
    Log::write("Quick Actions: " + runQuoted(action) + " failed - " + reason.resolved());
    // Nothing was sent, so the generation set above has to be cleared; otherwise
    // isRequestInFlight() would go on reporting an awaited answer.
    requestGeneration_.reset();
    bar.presentError(reason, selection, true);
}

void QuickActionsController::cancelFromWaitingCard() {
    // Cleared before the task is cancelled, so a completion triggered by the cancel itself already
    // fails the generation check in handleResult() and shows no error.
    requestGeneration_.reset();
    if (activeTask_) {
        activeTask_->cancel();
    }
    activeTask_.reset();
    Log::write("Quick Actions: request cancelled from the waiting card");
}

void QuickActionsController::handleResult(QuickActionAPIClient::Outcome outcome,
                                          const std::string& generation, QuickActionID action,
                                          const QuickActionSelection& selection) {
    // An empty optional differs from every string, so this one test covers both a cancelled and a
    // superseded request. If request A was replaced by B, the late answer of A returns here
    // without touching activeTask_, which by then belongs to B.
    if (requestGeneration_ != generation) {
        return;
    }
    requestGeneration_.reset();
    activeTask_.reset();
    auto& bar = QuickActionPanelController::shared();
    if (!outcome) {
        const auto error = outcome.error();
        Log::write("Quick Actions: " + runQuoted(action) + " failed - " + errorDescription(error).resolved());
        bar.presentError(errorDescription(error), selection, false);
        return;
    }
    // The answer is compared with the text that was sent; one that fails is reported with the
    // reason and its content is not shown.
    auto examined = QuickActionResultCheck::examine(*outcome, action, selection.text);
    if (!examined) {
        Log::write("Quick Actions: " + runQuoted(action) + " returned an unusable result (" +
                   RewriteGuard::logText(examined.error()) + ") — not shown");
        bar.presentError(
            InterfaceText(TableText{"quickActions.error.rejected",
                                    "Ответ не похож на результат действия (%1$@). Попробуйте ещё раз."},
                          {InterfaceText::written([rejected = examined.error()] {
                              return RewriteGuard::localizedText(rejected);
                          })}),
            selection, false);
        return;
    }
    // Counted after the examination, so errors and rejected answers do not enter the usage store
    // or the monthly figures.
    QuickActionUsageStore::shared().record(action, selection);
    MonthlyStats::recordQuickAction();
    bar.presentResult(*examined, action, selection);
}

void QuickActionsController::applyResult(const QuickActionTransformResult& result,
                                         const QuickActionSelection& selection) {
    // A read-only selection has no place to write to. Those built by the Services menu are marked
    // this way, so their results end on the clipboard.
    if (!selection.isEditable) {
        copyToClipboard(result.text);
        return;
    }
    auto& bar = QuickActionPanelController::shared();
    bar.hide();
    auto& workspace = platform::Desktop::current().workspace();
    auto app = workspace.runningApplication(selection.targetPID);
    // The application may have quit while the answer was awaited or read, and its process ID then
    // leads nowhere.
    if (!app || app->isTerminated) {
        bar.presentError(TableText{"quickActions.sourceAppClosed", "Исходное приложение уже закрыто."},
                         selection, false);
        return;
    }
    workspace.activate(selection.targetPID);
    // The source application gets 0.12 s to come to the front before its selection is read. Both
    // callbacks copy the result and selection, since this method has returned by the time they
    // run, and each is wrapped on its own because the controller may disappear during either wait.
    platform::DispatchQueue::main().asyncAfter(
        reactionDelay, weakly([this, result, selection] {
            reader_->read(std::nullopt, false, {},
                          weakly([this, result, selection](std::optional<QuickActionSelection> now) {
                              finishReplacement(result, selection, std::move(now));
                          }),
                          selection.anchor);
        }));
}

// Only a selection read again in the same application with the same text is replaced: a read that
// finds nothing may mean a password field or a focus that went elsewhere.
void QuickActionsController::finishReplacement(const QuickActionTransformResult& result,
                                               const QuickActionSelection& original,
                                               std::optional<QuickActionSelection> now) {
    // Both the process and the exact text must match. If "cat" was sent from process 410 and the
    // new read finds "cats" there, or "cat" in process 520, nothing is overwritten and the result
    // goes to the clipboard.
    const bool unchanged = now && now->targetPID == original.targetPID && now->text == original.text;
    if (!unchanged) {
        Log::write("Quick Actions: selection changed — replacement cancelled, result on the clipboard");
        copyToClipboard(result.text);
        QuickActionPanelController::shared().showMessage(
            TableText{"quickActions.selectionChanged", "Выделение изменилось"},
            TableText{"quickActions.selectionChanged.detail", "Результат скопирован — вставьте вручную"});
        return;
    }
    Paste::ClipboardPasteOptions options;
    // Passed as a callback so the paste code can ask at its own moment whether writing is allowed,
    // rather than rely on an answer taken here.
    options.validation = [] { return SecureInput::writeVerdict() == SecureInput::WriteVerdict::allow; };
    Paste::pasteThroughClipboard(result.text, TextWriteOrigin::quickActions, std::move(options));
    Log::write("Quick Actions: user confirmed the replacement (" + runCharacterCount(result.text) +
               " chars)");
}

void QuickActionsController::copy(const std::string& text) {
    copyToClipboard(text);
}

void QuickActionsController::copyToClipboard(const std::string& text) {
    QuickClipboardCopy::copyThroughHistory(text, pasteboard);
    Log::write("Quick Actions: copied " + runCharacterCount(text) + " chars");
}

} // namespace marlet
