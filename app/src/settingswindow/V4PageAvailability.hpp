#pragma once

#include "settings/V4Page.hpp"
#include "settingswindow/PrefsState.hpp"

namespace marlet {

// Whether this Mac can offer a page: proofreading needs a keyboard language that polishing serves,
// the layout pages a supported Cyrillic layout; every other page always shows. The rail lists, the
// router shows and the root keeps only available pages.
inline bool isPageAvailable(V4Page page, const PrefsState& st) {
    switch (page) {
    case V4Page::improve:
        return st.punctuationAvailable.get();
    case V4Page::layout:
    case V4Page::exclusions:
        return st.typingToolsAvailable.get();
    default:
        return true;
    }
}

} // namespace marlet
