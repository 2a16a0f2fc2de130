#pragma once

#include "meetings/MeetingNotes.hpp"
#include "meetings/panel/MeetingChoiceState.hpp"
#include "meetings/store/MeetingStore.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace marlet {

namespace platform {
class WorkItem;
namespace ui {
class HostingWindow;
}
} // namespace platform

// The floating panel after a recording stops: the recording's length and application, and what can
// be done next (transcribe or open the transcript, notes, a summary, or the model download). The
// chosen job runs in the background and ends in the meetings window; left alone the panel hides
// after 90 s. Main thread.
class MeetingChoicePanel : public std::enable_shared_from_this<MeetingChoicePanel> {
public:
    static constexpr double hideAfter = 90;

    // The jobs behind the choices; each blocks its thread but the last, which runs on the main thread.
    struct Work {
        std::function<void(const MeetingStore::Folder&)> waitForAfterStop;
        std::function<void(const MeetingStore::Folder&)> transcribe;
        std::function<std::expected<std::filesystem::path, MeetingNotes::Error>(const MeetingStore::Folder&,
                                                                                MeetingNotes::Kind)>
            send;
        std::function<void(const MeetingStore::Folder&, std::optional<MeetingNotes::Kind>)> openMeetings;

        static Work live();
    };

    static MeetingChoicePanel& shared();

    // A second show replaces the panel of the first.
    void show(const MeetingStore::Folder& folder);
    // No kind asks for the transcript.
    void act(std::optional<MeetingNotes::Kind> kind);
    void fetchModel();
    void hide();

    // The panel's lines as it makes them: the recording's length in the interface language, then the
    // call application's name; the hint beside the choices, by the model's and the cloud's state; and
    // the hint while the transcript (or, with `notes`, the notes) are being made.
    static InterfaceText metaLine(const std::optional<MeetingStore::Meta>& meta);
    static TableText hintText(const MeetingChoiceState& state);
    static TableText busyHint(bool notes);

    MeetingChoiceState state;
    Work work = Work::live();
    const std::shared_ptr<platform::ui::HostingWindow>& window() const { return window_; }

private:
    void makeWindow();
    void scheduleHide();
    static void produce(const std::weak_ptr<MeetingChoicePanel>& panel, const Work& work,
                        const MeetingStore::Folder& folder, std::optional<MeetingNotes::Kind> kind);
    void fail(const MeetingNotes::Error& error);

    std::shared_ptr<platform::ui::HostingWindow> window_;
    std::optional<MeetingStore::Folder> folder_;
    std::shared_ptr<platform::WorkItem> hideWork_;
};

} // namespace marlet
