/*
 * Works out when each character of the sample sentence appears, and how many have appeared at a
 * given moment. The times are computed ahead, so showing the text needs only a search.
 */
#include "onboarding/OnboardingVoiceDemoTimeline.hpp"

#include "common/Localization.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::OnboardingVoiceDemoTimeline {

std::string voiceText() {
    return Localization::string("onboard.demo.voiceText", defaultVoiceText);
}

std::vector<double> revealTimes(std::string_view text, double start) {
    std::vector<double> times;
    double t = start;
    std::string previous;
    for (auto& character : platform::Text::graphemes(text)) {
        // The pause delays the character after the mark, not the mark itself: a space after a
        // comma comes 0.16 + 0.018 = 0.178 seconds later.
        if (previous == ",") {
            t += commaPause;
        } else if (previous == "." || previous == "!" || previous == "?") {
            t += sentencePause;
        }
        t += character == " " ? spaceStep : characterStep;
        times.push_back(t);
        previous = std::move(character);
    }
    return times;
}

std::size_t revealedCount(const std::vector<double>& times, double now) {
    // The search needs ascending times. With 1.372 and 1.404, a now of 1.38 gives 1.
    return static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), now) - times.begin());
}

} // namespace marlet::OnboardingVoiceDemoTimeline
