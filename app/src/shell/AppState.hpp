#pragma once

#include <string>

namespace marlet {

// The status item, its menus and the indicator states other subsystems set.
class AppState {
public:
    static AppState& shared();

    void installStatusItem();
    void showListening(const std::string& text);
    void updateModelMenuItem();
};

} // namespace marlet
