#pragma once

#include "common/V4Text.hpp"
#include "design/MarletDialogSpecification.hpp"
#include "models/RecognitionStorage.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet {

// What the model sheet shows of each storage row and which of its buttons work: the status line,
// the size line, the select or download button, the delete button and its confirmation.
namespace ModelManagerRows {

// The settings model's state that decides whether a row's buttons work.
struct Actions {
    bool modelsEnabled = true; // off while a catalogue model downloads
    bool nativePilotBusy = false;
    std::string selectedModelID;
};

enum class FirstButton { select, downloadAndSelect, download };

struct Button {
    FirstButton kind = FirstButton::select;
    bool enabled = true;
    bool operator==(const Button&) const = default;
};

// Why the row is there or why it cannot be changed.
V4Text statusLine(const RecognitionStorage::Item& item);
// "On disk: …" once there are bytes, else "Download size: …".
std::string sizeLine(const RecognitionStorage::Item& item);
// Select for a catalogue model, download for the missing streaming model; none otherwise.
std::optional<Button> firstButton(const RecognitionStorage::Item& item, const Actions& actions);
// Whether "Delete…" works; none when the row has nothing on disk.
std::optional<bool> deleteEnabled(const RecognitionStorage::Item& item, const Actions& actions);
V4Text firstButtonTitle(FirstButton kind);
// "Models on disk: " and the sum of every row's bytes.
std::string totalLine(const std::vector<RecognitionStorage::Item>& items);
// The delete confirmation's message: the title, then what the file takes and whether it comes back.
std::string deleteMessage(const RecognitionStorage::Item& item);
// The question asked before a row's file goes: "Delete model?" with that message, answered "delete"
// by its destructive button and "cancel" by every way of leaving it.
MarletDialogSpecification deleteDialog(const RecognitionStorage::Item& item);

} // namespace ModelManagerRows
} // namespace marlet
