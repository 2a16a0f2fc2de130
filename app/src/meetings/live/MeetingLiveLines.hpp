#pragma once

#include "meetings/windows/MeetingWord.hpp"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace marlet {

// The words of both sides of a recording as numbered display lines. The person's own words wait
// until the far side's recognition has caught up, so that the far side's voice picked up by the
// microphone can be dropped before an own line is shown. Used only on the live transcription's
// queue; results leave it as values.
class MeetingLiveLines {
public:
    struct Line {
        int id = 0;
        double start = 0;
        bool mine = false;
        std::string text;
        bool operator==(const Line&) const = default;
    };
    struct Draft {
        bool mine = false;
        double start = 0;
        std::string text;
        bool operator==(const Draft&) const = default;
    };
    struct Batch {
        std::vector<MeetingWord> words;
        double until = 0;
    };

    // A word starting this much before the channel's last shown word ended is still new.
    static constexpr double newWordTolerance = 0.05;

    // Each returns the lines that became ready, in order.
    std::vector<Line> addFar(const std::vector<MeetingWord>& words);
    std::vector<Line> addOwn(const std::vector<MeetingWord>& words, double until);
    std::vector<Line> setFarKnown(double seconds);

    double ownShownThrough() const { return ownShownThrough_; }
    double farKnown() const { return farKnown_; }
    std::size_t heldCount() const { return held_.size(); }

private:
    std::vector<MeetingWord> newWords(const std::vector<MeetingWord>& words, bool mine);
    void appendLines(const std::vector<MeetingWord>& words, bool mine, std::vector<Line>& into);
    void release(std::vector<Line>& into);

    double ownShownThrough_ = 0;
    int nextID_ = 0;
    std::vector<MeetingWord> farWords_;
    std::vector<Batch> held_;
    std::map<bool, double> shownUntil_;
    double farKnown_ = 0;
};

} // namespace marlet
