// The cloud result card in its forms, the activity card and the result window arriving, as render-windows
// draws them.
#include "ai/AIErrors.hpp"
#include "diagnostics/ContextHygiene.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "quick/CloudResultState.hpp"
#include "quick/CloudResultView.hpp"
#include "quick/CloudResultWindow.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "screenreply/ScreenReplyActivityView.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

// The window's own texts, from the app's tables, so that a scene reads in the language it is drawn in.
const InterfaceText insert = TableText{"result.insert", "Вставить"};
const InterfaceText screenReplyTitle = TableText{"result.title.screenReply", "Ответ по содержимому экрана"};

const std::string sceneAnswer =
    "Good afternoon, Anna!\n\nThank you for the invitation. Thursday at 3 pm suits me, "
    "I will send the agenda ahead.\n\nBest regards, Oliver";

// Each scene keeps its own state for the life of the tool.
CloudResultState& sceneState(const std::string& name) {
    static std::map<std::string, std::unique_ptr<CloudResultState>> states;
    auto& state = states[name];
    if (!state) {
        state = std::make_unique<CloudResultState>();
    }
    return *state;
}

CloudResultState& resultScene(const std::string& name) {
    CloudResultState& s = sceneState(name);
    s.title.set(screenReplyTitle);
    s.meta.set(InterfaceText::verbatim("Mail"));
    s.primaryTitle.set(insert);
    s.hint.set(InterfaceText(
        TableText{"result.hint", "⌘↩ — %1$@ · Esc — закрыть"},
        {InterfaceText::written([] { return platform::Text::lowercased(insert.resolved()); })}));
    s.incoming.set(sceneAnswer);
    s.original = sceneAnswer;
    s.cardHeight.set(150);
    return s;
}

ui::View card(CloudResultState& state, ui::ColorScheme scheme) {
    return ui::View(CloudResultView{&state, scheme, [] {}, [] {}, [] {}, [] {}, [] {}})
        .frame(460, std::nullopt);
}

void addResult(SceneList& scenes, const std::string& name, ui::ColorScheme scheme,
               const std::function<void(CloudResultState&)>& form) {
    scenes.add({.name = name,
                .size = {460, 320},
                .view =
                    [name, scheme, form] {
                        CloudResultState& state = resultScene(name);
                        form(state);
                        return card(state, scheme);
                    },
                .scheme = scheme,
                .background = std::nullopt,
                .settles = true});
}

ScreenReplyActivity& sceneActivity(const std::string& name) {
    static std::map<std::string, std::unique_ptr<ScreenReplyActivity>> cards;
    auto& activity = cards[name];
    if (!activity) {
        activity = std::make_unique<ScreenReplyActivity>(ScreenReplyActivity::Effects{});
    }
    return *activity;
}

// How far the tool's clock moves in the arrival scene.
constexpr double arrivalSceneSeconds = 0.72 * 0.24;

// The result window arriving on the tool's desktop as its spark is at its brightest, early in its
// flash: the card gliding in and the spark at the card's right edge, in its cyan glow.
std::optional<ui::Bitmap> arrival(const std::shared_ptr<platform::ManualClock>& clock) {
    CloudResultWindow& window = CloudResultWindow::shared();
    window.present({.title = screenReplyTitle,
                    .meta = InterfaceText::verbatim("Mail"),
                    .text = sceneAnswer,
                    .primaryTitle = insert});
    if (!window.arrivalSpark()) {
        std::fprintf(stderr, "render-windows: the result window played no arrival\n");
        window.close();
        return std::nullopt;
    }
    // The frame of its flash, at 120 a second, where the spark shows brightest.
    const auto spark = window.arrivalSpark();
    const double now = clock->uptime();
    int brightest = 0;
    for (int frame = 1; frame < 120; ++frame) {
        if (spark->value("opacity", now + frame / 120.0) > spark->value("opacity", now + brightest / 120.0)) {
            brightest = frame;
        }
    }
    clock->advance(brightest / 120.0);
    std::optional<ui::Bitmap> frame = window.panel()->host().render(2);
    // The tool's clock then stands where it always has after this scene, so the moving parts of the
    // scenes drawn after it keep their moment.
    clock->advance(std::max(arrivalSceneSeconds - brightest / 120.0, 0.0));
    window.close();
    clock->runUntilIdle();
    return frame;
}

} // namespace

void addCloudResultScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    scenes.add({.name = "result-window-arrival", .size = {420, 220}, .view = nullptr, .picture = [clock] {
                    return arrival(clock);
                }});
    addResult(scenes, "result-window-light", ui::ColorScheme::light, [](CloudResultState&) {});
    addResult(scenes, "result-window-dark", ui::ColorScheme::dark, [](CloudResultState&) {});
    addResult(scenes, "result-window-edited", ui::ColorScheme::light, [](CloudResultState& s) {
        s.incoming.set(sceneAnswer + " P.S. See you then!");
        s.edited.set(true);
    });
    // Two values the model did not see, standing in the answer as the mark of the scene's language.
    addResult(scenes, "result-window-hidden-warning", ui::ColorScheme::light, [](CloudResultState& s) {
        const std::string mark = ContextHygiene::placeholder();
        const std::string answer =
            "Good afternoon, Anna!\n\nThe room is booked for Thursday at 3 pm, its door code is " + mark +
            " and the guest Wi-Fi password " + mark + ".\n\nBest regards, Oliver";
        s.incoming.set(answer);
        s.original = answer;
        s.needsConfirmation.set(true);
        s.warning.set(CloudResultWindow::hiddenWarning(2, insert));
    });
    addResult(scenes, "result-window-copied", ui::ColorScheme::light,
              [](CloudResultState& s) { s.copied.set(CloudResultCopiedButton::copy); });
    addResult(scenes, "result-window-copy-only", ui::ColorScheme::light, [](CloudResultState& s) {
        s.showsPrimaryAction.set(false);
        s.meta.set(InterfaceText::verbatim(""));
        s.hint.set(TableText{"result.copyOnlyHint", "Можно скопировать ответ · Esc — закрыть"});
    });
    addResult(scenes, "result-window-streaming", ui::ColorScheme::light, [](CloudResultState& s) {
        s.title.set(screenReplyTitle);
        s.isStreaming.set(true);
        s.isEditable.set(false);
        s.showsActions.set(false);
        s.incoming.set("Good afternoon, Anna!\n\nThank you for the invitation. Thursday");
    });
    addResult(scenes, "result-window-error-settings", ui::ColorScheme::light, [](CloudResultState& s) {
        s.title.set(TableText{"result.error.title", "Облако не выполнило просьбу"});
        s.meta.set(InterfaceText::verbatim(""));
        s.hint.set(TableText{"result.error.hint", "Esc — закрыть · надиктовка цела, она в истории"});
        s.needsConfirmation.set(true);
        s.isEditable.set(false);
        s.showsActions.set(false);
        s.showsSettings.set(true);
        s.incoming.set(AIProviderError::backendNotConfigured().text().resolved());
    });
    scenes.add({.name = "activity-card-waiting",
                .size = {300, 40},
                .view =
                    [] {
                        ScreenReplyActivityState& s = sceneActivity("waiting").state();
                        s.phase.set(ScreenReplyActivityPhase::waiting);
                        s.elapsed.set(7);
                        s.canCancel.set(true);
                        return ui::View(ScreenReplyActivityView{&s, [] {}});
                    },
                .background = std::nullopt});
    scenes.add({.name = "activity-card-reduced-motion",
                .size = {300, 40},
                .view =
                    [] {
                        ScreenReplyActivityState& s = sceneActivity("reduced").state();
                        s.phase.set(ScreenReplyActivityPhase::preparing);
                        s.reduceMotion.set(true);
                        return ui::View(ScreenReplyActivityView{&s, [] {}});
                    },
                .background = std::nullopt});
}

} // namespace marlet::tools
