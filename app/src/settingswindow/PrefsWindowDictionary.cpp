// The Dictionary page's saves.
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {

// Least body: the dictionary texts are not handed to their owners (the vocabulary, the text
// replacements and the personal dictionary) and the personal words are not written back.
void PrefsWindow::saveVocabulary() {}
void PrefsWindow::savePersonalDictionary() {}
void PrefsWindow::saveReplacements() {}

} // namespace marlet
