#pragma once

#include <optional>

namespace marlet {

// The view that hosts the orb page. Main thread.
class CursorDictationOrbView {
public:
    enum class Mode { listening, ask, thinking };

    void load(Mode mode);
    void update(bool reduceMotion, double level);
    void unload();
    void setPresentationOpacity(double opacity, bool animated);

    // The mode of the page loaded; none before a load or after an unload.
    std::optional<Mode> loadedMode() const { return mode_; }
    double presentationOpacity() const { return presentationOpacity_; }
    int loads() const { return loads_; }
    int unloads() const { return unloads_; }
    int updates() const { return updates_; }
    std::optional<double> lastLevel() const { return lastLevel_; }

private:
    std::optional<Mode> mode_;
    double presentationOpacity_ = 1;
    int loads_ = 0;
    int unloads_ = 0;
    int updates_ = 0;
    std::optional<double> lastLevel_;
};

} // namespace marlet
