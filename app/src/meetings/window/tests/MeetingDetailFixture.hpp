/*
 * Hosts the detail of the selected meeting in a test window, with steps that finish at once in
 * place of real transcription and model requests. A test stores a meeting, reloads the state and
 * calls showDetail; clicks then run the steps, which write small known files into the meeting's
 * folder and count their calls. The row is read from the state on each build, so a reload shows in
 * the same window.
 */
#pragma once

#include "meetings/window/MeetingDetail.hpp"
#include "meetings/window/tests/MeetingsStateFixture.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Menus.hpp"
#include "platform/desktop/OpenMenu.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/support/UiTest.hpp"

#include <atomic>
#include <fstream>
#include <memory>
#include <string>

namespace marlet::testing {

// The detail of the selected meeting in a window, rebuilt from the state as the window's view does;
// the transcription and the notes request are steps that write their files.
class MeetingDetailTest : public UiTestOn<MeetingsStateTest> {
protected:
    struct Detail {
        MeetingsState* st;
        Water w;
        MeetingChoicePanel::Work work;
        platform::ui::View body() const {
            auto row = st->selectedRow();
            // With nothing selected, as after the last meeting is deleted, the view is empty
            // instead of reading a missing row.
            if (!row) {
                return {};
            }
            // The null argument takes the place of the list toggle, which only the whole window
            // supplies.
            return platform::ui::View(MeetingDetail{*st, *row, w, nullptr, work});
        }
    };

    // The closures hold `this`, so the fixture has to outlive the window and the actions using
    // them.
    MeetingChoicePanel::Work work() {
        return {
            [](const MeetingStore::Folder&) {},
            [this](const MeetingStore::Folder& folder) {
                ++transcriptions;
                std::ofstream(folder.transcriptURL()) << "# Встреча\n\n**00:01 Я:** привет\n";
            },
            [this](const MeetingStore::Folder& folder, MeetingNotes::Kind kind)
                -> std::expected<std::filesystem::path, MeetingNotes::Error> {
                // Counted before the refusal, so a refused request still raises `sends`.
                ++sends;
                if (refuseSend) {
                    return std::unexpected(MeetingNotes::Error(MeetingNotes::Failure::emptyAnswer()));
                }
                // The name comes from the kind, so each kind writes its own file, though the text
                // is the same.
                auto file = folder.url / std::string(MeetingNotes::fileName(kind));
                std::ofstream(file) << "# Заметки\n\n- итог\n";
                return file;
            },
            [](const MeetingStore::Folder&, std::optional<MeetingNotes::Kind>) {},
        };
    }
    std::shared_ptr<HostingWindow> showDetail(double width = 900, bool dark = false) {
        return show(Detail{&state(), Water{dark, MarletMaterialPalette::current(), false}, work()},
                    {{40, 60}, {width, 560}});
    }
    static void audio(const MeetingStore::Folder& folder) { writeFile(folder.url / "mic.wav", std::string(2000, 'a')); }
    // Chooses a menu item of the next menu that opens.
    void chooseInNextMenu(std::string item) {
        // Only registers the choice: call it before the click that opens the menu.
        desktop.menus().whenNextMenuOpens([item](platform::OpenMenu& menu) { menu.click(item); });
    }

    // Atomic, so a test can read the counts whichever thread ran the steps.
    std::atomic<int> transcriptions = 0;
    std::atomic<int> sends = 0;
    bool refuseSend = false;
};

} // namespace marlet::testing
