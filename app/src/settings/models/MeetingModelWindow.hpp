#pragma once

#include "common/InterfaceText.hpp"
#include "models/MeetingModelInstaller.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Published.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// What the meeting model window shows; every change redraws it.
struct MeetingModelWindowState {
    ui::Published<std::optional<MeetingModelInstaller::Phase>> phase{std::nullopt}; // none: the offer
    ui::Published<InterfaceText> reason{InterfaceText()};
    ui::Published<std::int64_t> waiting{0};
    // The speech language's code, for the dictation offer.
    ui::Published<std::optional<std::string>> dictationLanguage{std::nullopt};
    ui::Published<bool> overSettings{false};
};

// The floating window that offers the meeting model's download, follows it and shows how it ended,
// for meetings or for a dictation language that needs the model. It only shows and starts: the
// installer does the work and goes on when the window closes. Main thread.
class MeetingModelWindow : public std::enable_shared_from_this<MeetingModelWindow> {
public:
    static constexpr double width = 380;
    static constexpr double wideWidth = 460;
    static constexpr double closeAfterReady = 6;

    static MeetingModelWindow& shared();

    // Why meetings need the model, as the meetings switch offers it.
    static constexpr TableText meetingsSwitchReason{
        "meeting.model.why.enabled", "Чтобы расшифровывать встречи, нужна модель распознавания."};
    // The offer's line for a speech language: its `question`, and what the download brings.
    static InterfaceText dictationReason(const InterfaceText& question);

    // False, changing nothing, while a transfer runs or nothing needs fetching.
    bool offerForMeetings(const InterfaceText& reason);
    // For the speech language `language` (its code), which Whisper serves better.
    void offerForDictation(const std::string& language, const InterfaceText& reason,
                           std::shared_ptr<platform::Window> anchor, std::function<void()> onReady);
    void showProgress();

    MeetingModelWindowState state;
    const std::shared_ptr<ui::HostingWindow>& window() const { return window_; }

private:
    void present();
    void buildPanel();
    void close();
    void handlePhase(const MeetingModelInstaller::Phase& phase);
    void accept();

    std::shared_ptr<ui::HostingWindow> window_;
    bool subscribed_ = false;
    std::function<void()> onDictationReady_;
    std::weak_ptr<platform::Window> anchor_;
};

// The window's content.
struct MeetingModelView {
    MeetingModelWindowState* st = nullptr;
    std::function<void()> accept;
    std::function<void()> cancelTransfer;
    std::function<void()> close;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
