/*
 * Turns samples into one loudness level per frame and runs each level through a small state
 * machine that opens, splits and closes stretches. Samples and ready-made levels meet in the same
 * step, which counts frames from the channel's start, so the times in a stretch are seconds into
 * the channel. State carries over between calls, so audio must arrive in order and without gaps,
 * and finishing hands out whatever is still open.
 */
#include "meetings/live/MeetingLiveCutter.hpp"

#include "meetings/windows/MeetingSpeech.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marlet {

MeetingLiveCutter::MeetingLiveCutter() : MeetingLiveCutter(Settings{}) {}

MeetingLiveCutter::MeetingLiveCutter(Settings settings)
    : settings_(settings), frame_(MeetingSpeech::frameSeconds), step_(MeetingSpeech::frameSamples),
      threshold_(std::pow(10.0, MeetingSpeech::thresholdDB / 20)),
      gapFrames_(static_cast<std::int64_t>(settings.quiet / MeetingSpeech::frameSeconds)) {}

double MeetingLiveCutter::Stretch::peakDB() const {
    // Full scale is 0 dB and a peak of 0.5 about -6 dB; a stretch whose peak stayed 0 gives minus
    // infinity.
    return peak > 0 ? 20 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

double MeetingLiveCutter::loudShare() const {
    return frames_ == 0 ? 0 : static_cast<double>(loudFrames_) / static_cast<double>(frames_);
}

std::vector<MeetingLiveCutter::Stretch> MeetingLiveCutter::feed(std::span<const std::int16_t> samples) {
    std::vector<Stretch> out;
    for (std::int16_t sample : samples) {
        double value = sample;
        energy_ += value * value;
        // A partly filled frame waits in energy_ and filled_ for the next call, so the block sizes
        // of the caller do not change the cuts.
        if (++filled_ == step_) {
            double level = std::sqrt(energy_ / step_) / 32768.0;
            energy_ = 0;
            filled_ = 0;
            step(level, out);
        }
    }
    return out;
}

std::vector<MeetingLiveCutter::Stretch> MeetingLiveCutter::push(double level) {
    std::vector<Stretch> out;
    step(level, out);
    return out;
}

void MeetingLiveCutter::step(double level, std::vector<Stretch>& out) {
    std::int64_t k = frames_;
    frames_ = k + 1;
    double at = static_cast<double>(k) * frame_;
    bool loud = level > threshold_;
    // Levels are kept only for the quietest join. Entry i belongs to frame levelsBase_ + i, which
    // holds because each frame of an open stretch is appended.
    if (settings_.join == Join::quietest && (open_ || loud)) {
        if (levels_.empty()) {
            levelsBase_ = k;
        }
        levels_.push_back(level);
    }
    if (loud) {
        ++loudFrames_;
        if (!open_) {
            open_ = true;
            first_ = true;
            peak_ = 0;
            windowStart_ = std::max(0.0, at - MeetingSpeech::padSeconds);
        }
        lastLoud_ = k;
        silence_ = 0;
        peak_ = std::max(peak_, level);
        // A split falls due only once speech and its padding reach past the maximum; speech that
        // ends sooner is left to the quiet rule.
        if (windowStart_ + settings_.maximum < at + MeetingSpeech::padSeconds) {
            splitDue_ = true;
        }
    } else {
        if (!open_) {
            return;
        }
        ++silence_;
    }
    // The cut waits until the audio up to the maximum has been heard.
    while (splitDue_ && windowStart_ + settings_.maximum <= static_cast<double>(k + 1) * frame_) {
        out.push_back(cutAtMaximum());
    }
    // With 100 ms frames and 2 s of quiet the 21st quiet frame closes the stretch. If frame 50 was
    // the last loud one, that is k = 71: the slot ends at 5.0 s plus the padding, spokenUntil is
    // 5.1 and decidedAt 7.2.
    if (silence_ > gapFrames_) {
        out.push_back(
            Stretch{{windowStart_, static_cast<double>(k - silence_) * frame_ + MeetingSpeech::padSeconds,
                     continues()},
                    Reason::quiet,
                    static_cast<double>(k + 1) * frame_,
                    static_cast<double>(lastLoud_ + 1) * frame_,
                    peak_});
        close();
    }
}

void MeetingLiveCutter::close() {
    open_ = false;
    splitDue_ = false;
    silence_ = 0;
    levels_.clear();
}

MeetingLiveCutter::Stretch MeetingLiveCutter::cutAtMaximum() {
    double cut = windowStart_ + settings_.maximum;
    if (settings_.join == Join::quietest) {
        // Looks for the quietest frame in the last `search` seconds before the maximum, within the
        // levels held; with none there, the cut stays at the maximum.
        auto lo = std::max(levelsBase_, static_cast<std::int64_t>((cut - settings_.search) / frame_));
        auto hi = std::min(levelsBase_ + static_cast<std::int64_t>(levels_.size()),
                           static_cast<std::int64_t>(cut / frame_));
        if (lo < hi) {
            auto candidate = hi - 1;
            for (auto index = lo; index < hi; ++index) {
                if (levels_[static_cast<std::size_t>(index - levelsBase_)] <
                    levels_[static_cast<std::size_t>(candidate - levelsBase_)]) {
                    candidate = index;
                }
            }
            // The middle of the frame: frame 570 gives 57.05 s.
            cut = frame_ * (static_cast<double>(candidate) + 0.5);
        }
    }
    // Built before first_ is cleared, so the opening piece is not marked as a continuation.
    Stretch stretch{
        {windowStart_, cut, continues()}, Reason::maximum, static_cast<double>(frames_) * frame_, cut, peak_};
    first_ = false;
    peak_ = 0;
    if (settings_.join == Join::quietest) {
        windowStart_ = cut;
        auto keepFrom = static_cast<std::int64_t>(cut / frame_);
        // The frame holding the cut is kept, as the next window starts inside it; the base moves
        // by the number dropped to keep the indices true.
        auto dropped =
            std::clamp<std::int64_t>(keepFrom - levelsBase_, 0, static_cast<std::int64_t>(levels_.size()));
        levels_.erase(levels_.begin(), levels_.begin() + static_cast<std::ptrdiff_t>(dropped));
        levelsBase_ += dropped;
    } else {
        // The next window repeats the overlap: with 60 s and 7 s, windows start at 0, 53 and 106
        // s.
        windowStart_ = windowStart_ + settings_.maximum - settings_.overlap;
    }
    // Judged afresh for the new window, otherwise the loops that call this would go on cutting
    // without new speech.
    splitDue_ = windowStart_ + settings_.maximum <
                static_cast<double>(lastLoud_) * frame_ + MeetingSpeech::padSeconds;
    return stretch;
}

std::vector<MeetingLiveCutter::Stretch> MeetingLiveCutter::finish() {
    std::vector<Stretch> out;
    if (!open_) {
        return out;
    }
    double end = static_cast<double>(frames_) * frame_;
    while (splitDue_ && windowStart_ + settings_.maximum <= end) {
        out.push_back(cutAtMaximum());
    }
    // The last stretch runs to the end of the frames counted, trailing quiet included, not just to
    // the padding after the last loud frame.
    if (windowStart_ < end) {
        out.push_back(Stretch{{windowStart_, end, continues()},
                              Reason::stop,
                              end,
                              static_cast<double>(lastLoud_ + 1) * frame_,
                              peak_});
    }
    close();
    return out;
}

} // namespace marlet
