/*
 * Writes meeting folders straight to disk and gives the tests one state over the same root. The
 * state learns of a folder at its next reload, so a test stores first and reloads after.
 */
#pragma once

#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/tests/MeetingStoreFixture.hpp"
#include "meetings/window/MeetingsState.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet::testing {

// Meeting folders under the store's root, and a state over them.
class MeetingsStateTest : public MeetingStoreTest {
protected:
    // Each field has a default, so a test names just those it needs, in the order of declaration.
    struct Stored {
        double seconds = 60;
        std::optional<std::string> app{};
        std::optional<std::string> title{};
        std::map<std::string, double> voices{};
        std::optional<std::string> otherName{};
        std::map<std::string, std::string> voiceNames{};
    };

    MeetingStore::Folder meeting(const std::string& name) { return meeting(name, Stored{}); }
    MeetingStore::Folder meeting(const std::string& name, const Stored& stored) {
        MeetingStore::Folder folder{root() / name};
        std::filesystem::create_directories(folder.url);
        // The same moment goes into each record, so the folder names are what tells the meetings
        // apart and orders them.
        MeetingStore::Meta meta = MeetingStore::Meta::fresh(at(march5At1407), stored.app);
        meta.seconds = stored.seconds;
        meta.title = stored.title;
        meta.voices = stored.voices;
        meta.otherName = stored.otherName;
        meta.voiceNames = stored.voiceNames;
        MeetingStore::writeMeta(meta, folder);
        return folder;
    }
    static void document(const MeetingStore::Folder& folder, std::string_view file, const std::string& text) {
        writeFile(folder.url / file, text);
    }
    // Built at the first call, so a test can store defaults before the state reads them.
    MeetingsState& state() {
        if (!state_) {
            state_ = std::make_unique<MeetingsState>(root());
        }
        return *state_;
    }
    static std::vector<std::string> ids(const std::vector<MeetingsState::Row>& rows) {
        std::vector<std::string> names;
        for (const auto& row : rows) {
            names.push_back(row.id);
        }
        return names;
    }
    // Setting the id alone is not enough: syncSelection saves the edits of the row being left and
    // loads the names and the document of the new one.
    void select(const std::string& id) {
        state().selected.set(id);
        state().syncSelection();
    }

private:
    std::unique_ptr<MeetingsState> state_;
};

} // namespace marlet::testing
