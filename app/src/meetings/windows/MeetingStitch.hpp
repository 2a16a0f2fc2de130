#pragma once

#include "meetings/windows/MeetingWindow.hpp"
#include "meetings/windows/MeetingWord.hpp"

#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// The joint between window `index` and the next: where it lies, on how many words the two agreed,
// and whether that agreement (two words or more) makes it reliable.
struct MeetingSeam {
    int index = 0;
    double at = 0;
    int matched = 0;
    bool reliable = false;
    bool operator==(const MeetingSeam&) const = default;
};

// The words of one channel joined from its windows, the words both sides of an overlap heard
// kept once.
struct MeetingStitch {
    static constexpr int minimumRun = 2;

    std::vector<MeetingWord> words;
    std::vector<MeetingSeam> seams;
    bool recognitionFailed = false;
    // Windows that were not recognised and left a gap in `words`.
    int holes = 0;

    static MeetingStitch empty() { return {}; }
    int unreliableSeams() const;

    // The words of a Whisper verbose answer in channel time; pieces without a leading space are
    // glued to the word before. Empty for anything unreadable.
    static std::vector<MeetingWord> wordsFromAnswer(std::string_view json, double offset);
    static MeetingStitch stitch(const std::vector<std::vector<MeetingWord>>& windows,
                                const std::vector<MeetingWindow::Slot>& slots);
    static std::pair<std::vector<MeetingWord>, MeetingSeam> seam(const std::vector<MeetingWord>& left,
                                                                 const std::vector<MeetingWord>& right,
                                                                 int index, double overlapStart,
                                                                 double overlapEnd);
};

} // namespace marlet
