/*
 * Runs the chain of dialogs through which a person corrects the last delivered dictation. The
 * edited text takes one of two paths: a correction the store can derive becomes a replacement
 * rule, and anything else is tried as a structure example, which is stored and followed by a
 * self-test. Both paths ask once more before storing, and leaving any of the questions ends the
 * run with nothing saved. The button ids set in the specifications, such as "continue" or
 * "remember", are compared as strings after each dialog, so the two places have to change
 * together.
 */
#include "dictation/DictationLearningController.hpp"

#include "common/InterfaceText.hpp"
#include "common/Log.hpp"
#include "design/MarletDialog.hpp"
#include "dictation/DictationLearningStore.hpp"
#include "dictation/LearnedDictationReplacement.hpp"
#include "dictation/cleanup/SmartCleanupScenarioStore.hpp"
#include "dictation/cleanup/SmartCleanupSelfLearningCoordinator.hpp"
#include "dictation/cleanup/SmartCleanupStructureLearner.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <string>
#include <vector>

namespace marlet {
namespace {

using LearningRole = MarletDialogRole;
using platform::Text;

constexpr std::string_view learnSymbol = "character.cursor.ibeam";

MarletDialogSpecification learnNotice(const TableText& title, InterfaceText body) {
    return MarletDialogSpecification::notice(title, std::string(learnSymbol), {std::move(body)});
}

// Builds the first dialog: a text field filled with the delivered text and a choice of scope with
// "everywhere" preselected at index 0. The second scope exists only when the application is known,
// and `remember` relies on this order when it reads index 1 as "only in this application".
MarletDialogSpecification fixSpecification(const LastDeliveredDictation& last) {
    std::vector<InterfaceText> scopes{TableText{"learn.scope.everywhere", "Применять: во всех приложениях"}};
    if (last.context) {
        scopes.emplace_back(TableText{"learn.scope.onlyIn", "Применять: только в %1$@"},
                            std::vector<InterfaceText::Fill>{last.context->appName});
    }
    return MarletDialogSpecification::fromButtons(
        TableText{"learn.fixLast.title", "Исправить последнюю диктовку"}, std::string(learnSymbol),
        {TableText{"learn.fixLast.body", "Поправьте текст — я найду, что изменилось."}},
        {{"cancel", TableText{"learn.cancel", "Отмена"}, LearningRole::cancel},
         {"continue", TableText{"learn.continue", "Дальше"}, LearningRole::primary}},
        {MarletDialogField::textField(last.deliveredText), MarletDialogField::choice(std::move(scopes), 0)});
}

// Shows the rule exactly as it would be stored, so the person confirms the derived source and
// replacement rather than the whole edited text. The scope phrase is built apart because it opens
// the body sentence, which is also why it is given a capital.
MarletDialogSpecification rememberSpecification(const LearnedDictationReplacement& rule) {
    const InterfaceText where =
        rule.scope == DictationLearningScope::application
            ? InterfaceText(TableText{"learn.where.onlyIn", "только в %1$@"}, {rule.appName.value_or("")})
            : InterfaceText(TableText{"learn.where.everywhere", "во всех приложениях"});
    return MarletDialogSpecification::fromButtons(
        TableText{"learn.remember.title", "Запомнить исправление?"}, "text.badge.checkmark",
        {InterfaceText(TableText{"learn.remember.rule", "%1$@ → %2$@"}, {rule.source, rule.replacement}),
         InterfaceText(
             TableText{"learn.remember.body", "%1$@, только на этом Mac. Убрать можно в Настройках."},
             {where.withCapital()})},
        {{"cancel", TableText{"learn.remember.cancel", "Не запоминать"}, LearningRole::cancel},
         {"remember", TableText{"learn.remember", "Запомнить"}, LearningRole::primary}});
}

void remember(const LastDeliveredDictation& last, const DictationCorrectionCandidate& candidate, int choice) {
    // The context is tested along with the index because an application rule needs a bundle id to
    // be matched against, and without a context there is none.
    const bool onlyHere = last.context && choice == 1;
    const LearnedDictationReplacement rule(
        candidate.source, candidate.replacement,
        onlyHere ? DictationLearningScope::application : DictationLearningScope::global,
        last.context ? std::optional(last.context->bundleID) : std::nullopt,
        last.context ? std::optional(last.context->appName) : std::nullopt);
    // Any answer other than "remember" leaves the store untouched.
    if (MarletDialog::run(rememberSpecification(rule)).action != "remember") {
        return;
    }
    DictationLearningStore::shared().learnRule(rule);
    // Only lengths and the scope are logged, which keeps the dictated words out of the log. A rule
    // turning "кот" into "коды" is written as 3→4 chars.
    Log::write("dictation learning: local rule saved (" + std::to_string(Text::graphemeCount(rule.source)) +
               "→" + std::to_string(Text::graphemeCount(rule.replacement)) + " chars, " +
               std::string(rawValue(rule.scope)) + ")");
}

// The path for edits that yield no single replacement. It compares the corrected text with the
// source text of the dictation, whereas the rule path compares it with the delivered text.
void addScenario(const LastDeliveredDictation& last, const std::string& corrected) {
    const auto scenario = SmartCleanupStructureLearner::confirmedScenario(last.sourceText, corrected);
    // Here neither path could use the edit, so the notice tells the person what size of change can
    // be learned.
    if (!scenario) {
        (void)MarletDialog::run(
            learnNotice(TableText{"learn.tooBig.title", "Нужна одна точечная правка"},
                        TableText{"learn.tooBig.body",
                                  "Измените слово или фразу до пяти слов — большие правки я не запоминаю."}));
        return;
    }
    const auto question = MarletDialogSpecification::fromButtons(
        TableText{"learn.addScenario.title", "Запомнить правку структуры?"}, "list.number",
        {TableText{"learn.addScenario.body",
                   "Сохраню пример на этом Mac и проверю навыки, прежде чем включить."}},
        {{"cancel", TableText{"learn.cancel", "Отмена"}, LearningRole::cancel},
         {"add", TableText{"learn.addScenario.add", "Добавить и проверить"}, LearningRole::primary}});
    if (MarletDialog::run(question).action != "add") {
        return;
    }
    // The store can refuse the example. The run then stops before the self-test, so no result is
    // reported for an example that was not saved.
    if (!SmartCleanupScenarioStore::shared().saveConfirmedScenario(*scenario)) {
        (void)MarletDialog::run(learnNotice(
            TableText{"learn.scenarioFailed.title", "Сценарий не сохранился"},
            TableText{"learn.scenarioFailed.body", "Пример слишком большой или в другом формате."}));
        return;
    }
    // Evaluates only after the save has succeeded; the report supplies both the log line and the
    // closing notice.
    const SmartCleanupEvaluationReport report = SmartCleanupSelfLearningCoordinator::shared().evaluate();
    const auto failures = static_cast<std::int64_t>(report.failures.size());
    Log::write("Smart Cleanup learning: scenario confirmed, self-test " + std::to_string(report.passedCount) +
               "/" + std::to_string(report.totalCount) + ", failures=" + std::to_string(failures));
    // The number shown changes meaning with the result: 2 failures out of 12 checks show 2, while
    // a full pass shows 12.
    const InterfaceText body =
        failures > 0 ? InterfaceText(TableText{"learn.scenarioAdded.failed",
                                               "Не прошло проверок: %d. Небезопасное я не включила."},
                                     {failures})
                     : InterfaceText(TableText{"learn.scenarioAdded.passed",
                                               "Все %d проверок прошли, навыки включены."},
                                     {report.totalCount});
    (void)MarletDialog::run(learnNotice(TableText{"learn.scenarioAdded.title", "Сценарий добавлен"}, body));
}

} // namespace

DictationLearningController& DictationLearningController::shared() {
    return platform::Platform::current().shared<DictationLearningController>();
}

void DictationLearningController::presentLearnDialog() {
    // A copy: the dialogs run the main loop, and a delivery meanwhile replaces the stored one.
    const auto last = DictationLearningStore::shared().latestDelivered();
    // The last dictation lives in memory only, so this is also the answer after a restart until
    // something has been delivered again.
    if (!last) {
        (void)MarletDialog::run(
            learnNotice(TableText{"learn.nothing.title", "Пока нечего исправлять"},
                        TableText{"learn.nothing.body",
                                  "Сначала продиктуйте что-нибудь — исправлять буду последний текст."}));
        return;
    }
    const MarletDialogResult fix = MarletDialog::run(fixSpecification(*last));
    if (fix.action != "continue") {
        return;
    }
    // Spaces left at either end of the field are cut before the text reaches either path, so they
    // do not count as part of the correction.
    const std::string corrected(Text::trimmed(std::string_view(fix.text)));
    // The replacement is tried first, and the structure path gets only what it turns down. The
    // scope chosen in the first dialog matters for a replacement alone; `addScenario` does not
    // receive it.
    if (const auto candidate =
            DictationLearningStore::shared().correctionCandidate(last->deliveredText, corrected)) {
        remember(*last, *candidate, fix.choice);
    } else {
        addScenario(*last, corrected);
    }
}

MarletDialogSpecification DictationLearningController::deleteAllSpecification() {
    return MarletDialogSpecification::fromButtons(
        TableText{"learn.deleteAll.title", "Забыть все исправления?"}, "trash",
        {TableText{"learn.deleteAll.body",
                   "Я перестану их применять и подсказывать распознаванию. Словарь терминов останется."}},
        {{"delete", TableText{"learn.deleteAll.action", "Забыть все"}, LearningRole::destructive},
         {"cancel", TableText{"learn.cancel", "Отмена"}, LearningRole::cancel}});
}

// Asks nothing itself, so the caller has to have the confirmation already. Only the replacement
// rules go: saved structure examples and the remembered last dictation stay.
void DictationLearningController::forgetAll() {
    DictationLearningStore::shared().clearAll();
    Log::write("dictation learning: all rules removed");
}

} // namespace marlet
