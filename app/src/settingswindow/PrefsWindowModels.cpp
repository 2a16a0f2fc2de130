// The speech-model actions of the model manager and the Dictation page.
#include "common/Log.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {

// Least body: the manual model choice by speech language, with its questions, download offers and
// start watch, is missing; the choice is only logged.
void PrefsWindow::chooseModel(const std::string& id, bool fromManager) {
    Log::write("model choice: " + id + " asked" + (fromManager ? " in the model manager" : "") +
               " (not available in this build)");
}

// Least body: deleting a stored model, its error line and the refreshed list are missing; the request
// is only logged.
void PrefsWindow::deleteStoredModel(const std::string& id) {
    Log::write("model choice: deleting " + id + " asked (not available in this build)");
}

// Least body: the streaming model's installation with its progress and status lines is missing; the
// request is only logged.
void PrefsWindow::installStreamingModel(bool requireSetting) {
    Log::write(std::string("model choice: streaming model install asked") +
               (requireSetting ? " with live typing on" : "") + " (not available in this build)");
}

} // namespace marlet
