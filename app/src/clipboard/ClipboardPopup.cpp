#include "clipboard/ClipboardPopup.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "clipboard/ClipboardMenuPolicy.hpp"
#include "common/AppLanguage.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <algorithm>

namespace marlet {

namespace {

using platform::EventType;

constexpr std::uint64_t modifierMask = 0x1e0000; // Shift, Control, Option, Command
constexpr platform::EventMask watchedEvents = platform::eventMaskBit(EventType::leftMouseDown) |
                                              platform::eventMaskBit(EventType::rightMouseDown) |
                                              platform::eventMaskBit(EventType::keyDown);

} // namespace

ClipboardPopup& ClipboardPopup::shared() {
    return platform::Platform::current().shared<ClipboardPopup>();
}

ClipboardPopup::ClipboardPopup() : ClipboardPopup(Effects::live(), ClipboardManager::shared()) {}

ClipboardPopup::ClipboardPopup(Effects effects, ClipboardManager& manager)
    : effects_(std::move(effects)), manager_(manager), state_(effects_.makeState()) {}

ClipboardPopup::~ClipboardPopup() {
    close();
}

platform::Rect ClipboardPopup::panelFrame(const platform::Rect& visible, platform::Point pointer,
                                          double contentWidth, double fittingHeight) {
    const double width = contentWidth + 2 * margin;
    const double height = std::min(visible.size.height - 2 * screenInset, fittingHeight);
    const double x = std::min(visible.maxX() - width - screenInset,
                              std::max(pointer.x - margin, visible.minX() + screenInset));
    const double y = std::max(visible.minY() + screenInset,
                              std::min(visible.maxY() - height - screenInset, pointer.y - height));
    return {{x, y}, {width, height}};
}

void ClipboardPopup::show() {
    close();
    state_->refresh();
    state_->clipboardSelectionID.set(std::nullopt);
    auto& desktop = platform::Desktop::current();
    const platform::Point pointer = desktop.screens().flipped(desktop.inputEvents().mouseLocation());
    const auto screen = desktop.screens().screenContaining(pointer);
    if (!screen) {
        return;
    }
    const platform::Rect& visible = screen->visibleFrame;
    const double width = std::min(visible.size.width - 2 * screenInset - 2 * margin, maxContentWidth);
    auto history = [this] {
        close();
        effects_.openHistorySettings();
    };
    auto click = [this](const ClipboardItem& entry) { paste(entry, "clipboard click"); };
    auto plain = [this] { pastePlainText("plain clipboard paste"); };
    auto content = effects_.clipsFlyout(state_, width, history, click, plain)
                       .layoutDirection(RTL::isActive() ? platform::ui::LayoutDirection::rightToLeft
                                                        : platform::ui::LayoutDirection::leftToRight)
                       .padding(margin);
    platform::Window::Options options{
        .panel = true,
        .nonactivating = true,
        .canBecomeKey = false,
        .canBecomeMain = false,
        .level = platform::WindowLevel::popUpMenu,
        .collectionBehavior = platform::CollectionBehavior::canJoinAllSpaces |
                              platform::CollectionBehavior::fullScreenAuxiliary,
    };
    auto panel = platform::ui::HostingWindow::make(options, std::move(content),
                                                   {.opaque = false,
                                                    .backgroundColor = platform::ui::Color::clear(),
                                                    .hasShadow = false,
                                                    .acceptsFirstMouse = true});
    const double fittingHeight = panel->fittingSize(width + 2 * margin).height;
    panel->window().setFrame(panelFrame(visible, pointer, width, fittingHeight));
    panel->window().orderFrontRegardless();
    panel_ = std::move(panel);
    watch();
}

void ClipboardPopup::watch() {
    auto& desktop = platform::Desktop::current();
    auto& workspace = desktop.workspace();
    activationObserver_ = workspace.notificationCenter().observe(
        std::string(platform::Workspace::didActivateApplication),
        [this](const platform::Notification&) { close(); }, &workspace, &platform::DispatchQueue::main());
    localMonitor_ = desktop.application().addLocalMonitor(
        watchedEvents, [this](const platform::Event& event) -> std::optional<platform::Event> {
            if (event.type == EventType::keyDown) {
                if (event.keyCode() != platform::KeyCode::escape) {
                    return event;
                }
                close();
                return std::nullopt;
            }
            const auto window = platform::Desktop::current().windows().windowAt(event.location);
            if (!panel_ || window != panel_->sharedWindow()) {
                close();
            }
            return event;
        });
    globalMonitor_ =
        desktop.inputEvents().addGlobalMonitor(watchedEvents, [this](const platform::Event&) { close(); });
}

void ClipboardPopup::close() {
    activationObserver_.reset();
    auto& desktop = platform::Desktop::current();
    if (localMonitor_) {
        desktop.application().removeLocalMonitor(*std::exchange(localMonitor_, std::nullopt));
    }
    if (globalMonitor_) {
        desktop.inputEvents().removeGlobalMonitor(*std::exchange(globalMonitor_, std::nullopt));
    }
    if (panel_) {
        std::exchange(panel_, nullptr)->window().orderOut();
    }
}

bool ClipboardPopup::handleKeyDown(const platform::Event& event, bool own) {
    using Kind = ClipboardPopupKeyboard::Decision::Kind;
    const auto decision = keyboard_.decide(event.keyCode(), isShown(), (event.flags & modifierMask) != 0,
                                           event.isAutorepeat(), own);
    switch (decision.kind) {
    case Kind::move:
        state_->clipboardSelectionID.set(ClipboardMenuPolicy::moving(state_->clipboardSelectionID.get(),
                                                                     decision.value, state_->clips.get()));
        return true;
    case Kind::pass:
        return false;
    case Kind::dismiss:
        close();
        return false;
    case Kind::consume:
        return true;
    case Kind::close:
        close();
        return true;
    case Kind::activate:
        activate();
        return true;
    case Kind::select:
        if (!isShown()) {
            return false;
        }
        select(decision.value);
        return true;
    }
    return false;
}

void ClipboardPopup::handleKeyUp(const platform::Event& event, bool own) {
    if (!own) {
        keyboard_.keyUp(event.keyCode());
    }
}

void ClipboardPopup::activate() {
    const auto& selected = state_->clipboardSelectionID.get();
    const auto& clips = state_->clips.get();
    auto entry = selected ? std::ranges::find(clips, *selected, &ClipboardItem::id) : clips.end();
    if (!isShown() || entry == clips.end()) {
        return;
    }
    onNextTurnWhileShown([this, item = *entry] { paste(item, "clipboard keyboard selection"); });
}

void ClipboardPopup::select(int digit) {
    if (digit != 0) {
        onNextTurnWhileShown([this, digit] {
            if (auto entry = ClipboardMenuPolicy::numberedItem(digit, state_->clips.get())) {
                paste(*entry, "clipboard numbered shortcut");
            }
        });
        return;
    }
    onNextTurnWhileShown([this] {
        if (!ClipboardMenuPolicy::plainTextAvailable(platform::Desktop::current().pasteboard().types())) {
            return;
        }
        pastePlainText("clipboard zero shortcut");
    });
}

void ClipboardPopup::pastePlainText(std::string_view reason) {
    effects_.closeQuickPanel(reason);
    close();
    effects_.pastePlainTextIntoPreviousApp();
}

void ClipboardPopup::onNextTurnWhileShown(std::function<void()> work) {
    std::weak_ptr<platform::ui::HostingWindow> shown = panel_;
    platform::DispatchQueue::main().async([this, shown, work = std::move(work)] {
        if (panel_ && shown.lock() == panel_) {
            work();
        }
    });
}

void ClipboardPopup::paste(const ClipboardItem& entry, std::string_view reason) {
    effects_.closeQuickPanel(reason);
    close();
    manager_.bringToFront(entry.id);
    effects_.pasteIntoPreviousApp(entry.text);
}

} // namespace marlet
