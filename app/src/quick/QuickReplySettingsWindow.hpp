#pragma once

namespace marlet {

// The way from a reply to the settings that govern replies: the voice commands page, which holds the
// ChatGPT route, its sign-in and the e-mail signature.
class QuickReplySettingsWindow {
public:
    static QuickReplySettingsWindow& shared();
    void show();
};

} // namespace marlet
