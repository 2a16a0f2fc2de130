/*
 * Puts the meetings window on screen, building it on the first showing and reusing it afterwards.
 * Both show overloads take one path: the state is updated first, then the window is built if
 * needed, ordered front, and checked after a short delay. The view is made over the same state
 * member, so what a caller sets before the window exists is already there when the view is built.
 * Two notification watches commit pending edits when the window stops being key or closes.
 */
#include "meetings/MeetingsWindow.hpp"

#include "common/AppLanguage.hpp"
#include "common/DockPresence.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "meetings/window/MeetingsView.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"

namespace marlet {

namespace {

namespace ui = platform::ui;

std::string flag(bool on) { return on ? "true" : "false"; }

} // namespace

MeetingsWindow& MeetingsWindow::shared() {
    return platform::Platform::current().shared<MeetingsWindow>();
}

MeetingsWindow::MeetingsWindow() = default;
MeetingsWindow::~MeetingsWindow() = default;

void MeetingsWindow::show() { show(std::nullopt, std::nullopt); }

void MeetingsWindow::show(const std::optional<MeetingStore::Folder>& folder, std::optional<MeetingNotes::Kind> kind) {
    // Set before the reload, so that the list is rebuilt with this meeting already marked; a show
    // without a folder clears the mark of an earlier one.
    state_.revealed = folder ? std::optional(folder->name()) : std::nullopt;
    state_.reload();
    if (folder) {
        state_.query.set("");
        state_.selected.set(folder->name());
        state_.kind.set(kind);
        state_.syncSelection();
    }
    if (!window_) {
        makeWindow();
    }
    auto& window = window_->window();
    // The one window is reused, so it has to come to the user's current space instead of staying
    // on the one where it was last open, and it may also appear beside a full-screen application.
    window.setCollectionBehavior(platform::CollectionBehavior::moveToActiveSpace |
                                 platform::CollectionBehavior::fullScreenAuxiliary);
    window.makeKeyAndOrderFront();
    DockPresence::showIcon();
    platform::Desktop::current().application().activate();
    // Ordered front again because the first call ran before the application was asked to become
    // active.
    window.makeKeyAndOrderFront();
    // The block holds a plain this; the weak token expires with the object, so a late check does
    // nothing.
    platform::DispatchQueue::main().asyncAfter(checkDelay, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock()) {
            checkShown();
        }
    });
}

void MeetingsWindow::checkShown() {
    if (!window_) {
        return;
    }
    auto& window = window_->window();
    auto& application = platform::Desktop::current().application();
    std::string readings = "visible=" + flag(window.isVisible()) + " activeSpace=" + flag(window.isOnActiveSpace()) +
                           " key=" + flag(window.isKey()) + " appActive=" + flag(application.isActive()) +
                           " policy=" + std::to_string(static_cast<int>(application.activationPolicy()));
    if (window.isVisible() && window.isOnActiveSpace()) {
        Log::write("meetings/window: shown · " + readings);
        return;
    }
    // Unlike makeKeyAndOrderFront, this brings the window forward even when the application is not
    // the active one.
    window.orderFrontRegardless();
    Log::write("meetings/window: NOT shown (" + readings + ") → retry: visible=" + flag(window.isVisible()) +
               " activeSpace=" + flag(window.isOnActiveSpace()));
}

platform::WindowChrome MeetingsWindow::chrome() {
    platform::WindowChrome chrome(styleMask);
    platform::TitleBar look;
    look.transparent = true;
    look.titleHidden = true;
    chrome.setTitleBar(look);
    return chrome;
}

void MeetingsWindow::makeWindow() {
    ui::View root = ui::View(MeetingsView{state_})
                        .layoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                                         : ui::LayoutDirection::leftToRight);
    // Closing must not release the window, since window_ keeps it for the next show.
    platform::Window::Options options{
        .frame = {{0, 0}, {940, 580}},
        .releasedWhenClosed = false,
        .styleMask = styleMask,
    };
    window_ = ui::HostingWindow::make(
        options, std::move(root),
        {.title = [] { return Localization::string("meetings.window.title", "Встречи"); }});
    auto& window = window_->window();
    window.setChrome(chrome());
    window.setFrameAutosaveName(std::string(frameAutosaveName));
    // An origin still at the 0,0 given above means that the autosave name restored no other
    // position.
    if (window.frame().origin == platform::Point{0, 0}) {
        window.center();
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    willCloseWatch_ = center.observe(std::string(platform::Windows::willClose),
                                     [this](const platform::Notification&) { windowWillClose(); }, &window);
    resignKeyWatch_ = center.observe(std::string(platform::Windows::didResignKey),
                                     [this](const platform::Notification&) { windowDidResignKey(); }, &window);
}

void MeetingsWindow::windowWillClose() {
    state_.commitNames();
    state_.commitTitle();
    DockPresence::refresh(&window_->window());
}

void MeetingsWindow::windowDidResignKey() { state_.commitNames(); }

} // namespace marlet
