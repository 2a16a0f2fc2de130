#include "tests/e2e/desk/DayDesk.hpp"

#include "account/MarletSupabaseKeychainStore.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "diagnostics/Health.hpp"
#include "platform/desktop/AXNode.hpp"
#include "platform/desktop/Permissions.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/WindowCaptureDrawer.hpp"
#include "polish/CorrectorManager.hpp"
#include "tests/e2e/desk/LayoutDesk.hpp"
#include "tests/e2e/desk/MeetingDesk.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TokenizerFixture.hpp"

#include <mutex>

namespace marlet::testing {
namespace {

// Long past the switcher's window in which keys on a source it just selected are still its own.
constexpr double thePersonsChoice = 1.0;

} // namespace

DayDesk::DayDesk(std::optional<std::filesystem::path> pictures)
    : SettingsDesk(std::nullopt, true, &DayDesk::prepare),
      pictures_(pictures.value_or(app().home() / "pictures")) {
    std::filesystem::create_directories(pictures_);
    startServices();
}

DayDesk::~DayDesk() {
    app().quit();
}

void DayDesk::installCorrectorModel() {
    if (CorrectorManager::weightsPresent()) {
        return;
    }
    // The meeting desk's greeting; a misspelt word, and one the person may well have meant as written.
    const auto s = TokenizerFixture::spell;
    TokenizerFixture::writeModelFolder(
        CorrectorManager::weightsFolder(),
        {"привет", " как", " дела", " я", " шол", " шёл", " домой", " в", " течении", " течение", " часа"},
        {{s("привет"), {s("привет"), ","}}, {s(" шол"), {s(" шёл")}}, {s(" течении"), {s(" течение")}}});
}

void DayDesk::prepare(AppDesk& launching) {
    installCorrectorModel();
    // The layout models the installed app ships among its resources, the word forms with them.
    const auto shipped = launching.bundle().resources() / "layout-models";
    std::filesystem::create_directories(shipped);
    for (const auto& model : std::filesystem::directory_iterator(MARLET_SOURCE_DIR "/layout/models")) {
        const auto link = shipped / model.path().filename();
        if (model.path().extension() != ".md" &&
            !std::filesystem::exists(std::filesystem::symlink_status(link))) {
            std::filesystem::create_symlink(model.path(), link);
        }
    }
    MeetingDesk::installHelpers(launching.bundle().path(), launching.home(), MeetingDesk::Recogniser::bridge);
    LayoutDesk::prepare(launching.desktop);
    platform::Environment::current().set(std::string(FeedbackSteps::endpointVariable),
                                         std::string(FeedbackSteps::endpoint));
    (void)platform::Defaults::standard().set(ClipboardManager::enabledKey, true);
    // The health monitor reads the whole machine's process table, where the scenarios run beside this
    // one keep recognition servers of their own; the person's Mac has none of them.
    (void)platform::Defaults::standard().set(Health::enabledKey, false);
}

void DayDesk::startServices() {
    // A folder of each launch's own: a stand-in tells its port in the output it keeps there.
    const std::string launch = std::to_string(++launches_);
    cloud_.emplace(app().home() / ("gateway-" + launch));
    feedback_.emplace(app().home() / ("standins/feedback-" + launch));
    (void)feedback_->reach();
}

void DayDesk::signIn() {
    cloud_->signIn(app().clock);
}

void DayDesk::openMail(const std::string& letter) {
    auto& desk = app();
    // The person lets Marlet take snapshots of windows, so a short letter is read off the screen too.
    platform::ui::WindowCaptureDrawer::install();
    desk.desktop.permissions().setScreenCaptureGranted(true);
    platform::StandInApp::Profile profile;
    profile.bundleIdentifier = "com.apple.mail";
    profile.localizedName = "Mail";
    mail_ = desk.desktop.workspace().launch(std::move(profile));
    auto window = mail_->addWindow("Mail", platform::Rect{{0, 0}, {900, 600}});
    mail_->modify([&] {
        auto text = platform::AXNode::make("AXStaticText");
        text->set("AXValue", platform::AXValue(letter));
        text->setFrame(platform::Rect{{40, 60}, {820, 120}});
        window->addChild(text);
    });
    mailField_ = mail_->addField(platform::TextField::Options{}, window);
    mail_->focus(mailField_);
    desk.clock.runUntilIdle();
}

std::string DayDesk::mailFieldText() {
    std::lock_guard lock(app().desktop.modelMutex());
    return mailField_ ? mailField_->value() : std::string();
}

CallAppStandIn& DayDesk::call() {
    if (!call_) {
        auto& desk = app();
        call_.emplace(CallAppStandIn::launch(desk.desktop, desk.platform.shared<platform::Audio>()));
        desk.scenario.setOutputProcess(call_->helperPid);
        desk.clock.runUntilIdle();
    }
    return *call_;
}

void DayDesk::typeKeys(std::string_view labels) {
    LayoutDesk::typeKeys(app().desktop, app().clock, labels);
}

void DayDesk::selectSource(std::string_view sourceID) {
    app().desktop.inputSources().select(sourceID);
    app().clock.advance(thePersonsChoice);
}

std::vector<std::string> DayDesk::appChildren() {
    auto children = AppDesk::childProcesses();
    std::erase_if(children, [](const std::string& child) {
        return child.ends_with(" " AI_GATEWAY_STANDIN_PATH) ||
               child.ends_with(" " + std::string(FeedbackSteps::standInExecutable()));
    });
    return children;
}

std::vector<std::string> DayDesk::quitLeavingChildren() {
    app().quit();
    // A health pulse in the quit's last minute reads the process table with `ps`, which ends by itself.
    (void)runMainUntil([&] { return appChildren().empty(); }, 10);
    return appChildren();
}

void DayDesk::relaunch() {
    mailField_.reset();
    mail_.reset();
    call_.reset();
    feedback_.reset();
    cloud_.reset();
    // The system keeps the person's screen-recording grant for the next launch, as it keeps the others.
    const bool screenRecording = app().desktop.permissions().preflightScreenCapture();
    SettingsDesk::relaunch([screenRecording](DictationDesk& next) {
        next.desktop.permissions().setScreenCaptureGranted(screenRecording);
    });
    startServices();
    // The services' addresses went with the platform; a session the Keychain's stand-in kept is
    // the person's still.
    if (const auto kept = MarletSupabaseKeychainStore().load(); kept && kept->has_value()) {
        signIn();
    }
}

} // namespace marlet::testing
