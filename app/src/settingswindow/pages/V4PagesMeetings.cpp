/*
 * Builds the Meetings settings page: a hero with its action buttons, then groups for recording,
 * notes and storage. Setting values are read from the shared state st while the view is built, and
 * clicks go back through PrefsWindow, either wrapped by act or called on ctl. Whether a call is
 * being recorded comes from ctl, and the Screen Recording grant from the platform, so both show
 * what held at the moment of the build.
 */
#include "accessibility/PrivacyPermission.hpp"
#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/V4StandOverrides.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4Group.hpp"
#include "settings/kit/V4Row.hpp"
#include "settings/kit/V4Select.hpp"
#include "settings/kit/V4Switch.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/pages/V4MeetingAudioRetention.hpp"
#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {
namespace {

// Under the stand override the page always shows the other voices as not yet allowed.
bool screenRecordingAllowed() {
    // The override is tested first, so with it on the system is not asked and the answer is false
    // whatever macOS has granted.
    return !V4StandOverrides::permissionsGranted() &&
           platform::Desktop::current().permissions().preflightScreenCapture();
}

} // namespace

ui::View V4Pages::meetingNotesRow() const {
    return switchRow(V4Text("Meeting notes"), V4Text("Text goes to the cloud only when you click the button"),
                     st->meetingNotesCloudOn.get(), &PrefsWindow::toggleMeetingNotesCloud);
}

// The choices are built afresh, so their titles follow the interface language; a stored number no
// choice offers joins them, so the field names what the store keeps.
ui::View V4Pages::meetingStorageRow() const {
    // Read once, so the list of choices and the selected value are worked out from the same number
    // and the selection matches the list it is shown with.
    const std::int64_t days = st->meetingAudioDays.get();
    return selectRow(V4Text("Delete audio"),
                     V4Text("An hour of audio is about 230 MB. The transcript is kept"),
                     ui::View(V4Select<std::int64_t>{.options = V4MeetingAudioRetention::options(days),
                                                     .value = V4MeetingAudioRetention::shownValue(days),
                                                     .p = p,
                                                     .fixedWidth = std::nullopt,
                                                     .pick =
                                                         [c = ctl](const std::int64_t& picked) {
                                                             // The lambda holds its own copy of ctl instead of
                                                             // the page, because a pick comes after this method
                                                             // has returned. Without a controller the pick is
                                                             // dropped.
                                                             if (c) {
                                                                 c->setMeetingAudioDays(picked);
                                                             }
                                                         }})
                         .accessibilityIdentifier("prefs-meeting-audio"));
}

ui::View V4Pages::meetings() const {
    PrefsWindow* const c = ctl;
    // Without a controller the page counts as not recording, which also keeps the null pointer
    // from being called.
    const bool recording = c && c->isMeetingRecording();
    std::vector<ui::View> actions{
        button(V4Text("Show meetings"), act(&PrefsWindow::openMeetingsWindow), ButtonKind::primary)};
    // The second button stays while a recording runs even if transcripts are switched off, so that
    // recording can still be stopped here. Off and recording gives "Stop recording"; off and idle
    // leaves "Show meetings" alone; on and idle gives "Start recording".
    if (st->meetingsEnabled.get() || recording) {
        actions.push_back(button(recording ? V4Text("Stop recording") : V4Text("Start recording"),
                                 act(&PrefsWindow::toggleMeetingRecording), ButtonKind::secondary));
    }
    std::vector<ui::View> groups;
    groups.push_back(featureHero(
        V4Icon::video, V4Text("Record a call — get the text and a to-do list"),
        V4Text("Marlet records calls in any app and transcribes them on this Mac. Click Notes for "
               "decisions and tasks."),
        ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10}, std::move(actions))));

    // Sampled once for the whole build: the control and the hint beside it both depend on it and
    // must tell the same story.
    const bool allowed = screenRecordingAllowed();
    ui::View voices =
        allowed
            ? V4Font::styled(ui::Text(V4Text("Allowed")), {.size = 13.5}).foreground(p.acc())
            : button(
                  V4Text("Allow"), [] { PrivacyPermission(PrivacyPermission::screenRecording).request(); },
                  ButtonKind::secondary);
    // The polish row is written out as a V4Row, unlike its neighbours, because it fills labelExtra
    // with a badge. Its switch goes through act just as the ones made by switchRow do.
    groups.push_back(
        V4Group{.title = V4Text("Recording"),
                .titleBadge = std::nullopt,
                .foot = std::nullopt,
                .p = p,
                .rows = {switchRow(V4Text("Meeting transcripts"), std::nullopt, st->meetingsEnabled.get(),
                                   &PrefsWindow::toggleMeetings),
                         row(V4Text("Other people’s voices in the recording"),
                             allowed ? V4Text("Both you and the people on the call are recorded")
                                     : V4Text("Only your mic is recorded. Allow Screen Recording in macOS "
                                              "to capture others."),
                             std::move(voices)),
                         V4Row{.label = V4Text("Improve the transcript"),
                               .lead = std::nullopt,
                               .labelExtra = V4Badge2{V4BadgeKind::local, V4Text("on this Mac"), p},
                               .hint = V4Text("Punctuation and capitals in Russian speech"),
                               .warn = false,
                               .p = p,
                               .control = V4Switch{.on = st->meetingPolishOn.get(),
                                                   .disabled = false,
                                                   .p = p,
                                                   .action = act(&PrefsWindow::toggleMeetingPolish)}}}});
    groups.push_back(V4Group{.title = V4Text("Notes"),
                             .titleBadge = V4Badge2{V4BadgeKind::cloud, V4Text("cloud"), p},
                             .foot = std::nullopt,
                             .p = p,
                             .rows = {meetingNotesRow()}});
    // The context goes with the title because "Storage" alone does not tell what is being stored.
    groups.push_back(V4Group{.title = V4Text("Storage").withContext("meeting audio"),
                             .titleBadge = std::nullopt,
                             .foot = std::nullopt,
                             .p = p,
                             .rows = {meetingStorageRow()}});
    return frame(V4Text("Meetings"), std::move(groups));
}

} // namespace marlet
