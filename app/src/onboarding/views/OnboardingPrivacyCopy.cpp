/*
 * Supplies the privacy wording and decides whether there is a page to link to. The configured
 * address is checked once, and the result is kept for the whole run.
 */
#include "onboarding/views/OnboardingPrivacyCopy.hpp"

#include "common/BuildStamp.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Url.hpp"

namespace marlet::OnboardingPrivacyCopy {

std::vector<Note> notes() {
    return {{"onMac", "lock",
             TableText{"onboard.privacy.onMac",
                       "Голос остаётся на вашем Mac. В облако текст уходит только по вашей просьбе."}}};
}

std::string moreTitle() {
    return Localization::string("onboard.privacy.more", "Подробнее о приватности");
}

std::optional<std::string> pageFrom(const std::optional<std::string>& configured) {
    // A missing setting skips the parse and ends in the same log line as a rejected one, written
    // there as none.
    const std::optional<platform::Url> url = configured ? platform::Url::parse(*configured) : std::nullopt;
    if (url && url->scheme == "https" && !url->host.empty()) {
        // Returned exactly as configured, not rebuilt from the parsed parts.
        return configured;
    }
    Log::write("onboarding: no https privacy page in the Info dictionary (" + std::string(privacyPageKey) +
               "=" + configured.value_or("none") + "); the privacy link is hidden");
    return std::nullopt;
}

const std::optional<std::string>& privacyURL() {
    // A function-local static is initialised once, even with several threads, so the check and its
    // log line are not repeated here and the returned reference stays valid.
    static const std::optional<std::string> page = pageFrom(BuildStamp::string(privacyPageKey));
    return page;
}

} // namespace marlet::OnboardingPrivacyCopy
