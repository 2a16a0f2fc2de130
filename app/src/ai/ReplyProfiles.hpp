#pragma once

#include "ai/QuickActionAppCategory.hpp"
#include "ai/ReplyProfile.hpp"
#include "ai/ReplyTaskKind.hpp"
#include "platform/foundation/Defaults.hpp"

#include <string>
#include <string_view>

namespace marlet::ReplyProfiles {

inline constexpr std::string_view signatureKey = "replySignature";
inline constexpr std::string_view signatureEnabledKey = "replySignatureEnabled";

// The form of a reply drafted in an application of this kind; the signature goes only into letters
// and browser replies, when it is on.
ReplyProfile profile(QuickActionAppCategory category,
                     const platform::Defaults& defaults = platform::Defaults::standard());
// As the person typed it, line breaks included; empty when never typed.
std::string signatureDraft(const platform::Defaults& defaults = platform::Defaults::standard());
// The stored switch, else whether the draft holds anything but white space.
bool signatureEnabled(const platform::Defaults& defaults = platform::Defaults::standard());
// The draft is stored as it stands and never logged.
void saveSignatureDraft(const std::string& draft,
                        platform::Defaults& defaults = platform::Defaults::standard());
void setSignatureEnabled(bool enabled, platform::Defaults& defaults = platform::Defaults::standard());

// The format instructions the person's ChatGPT gets for the profile; empty for a translation.
std::string codexInstructions(const ReplyProfile& profile, ReplyTaskKind kind);

} // namespace marlet::ReplyProfiles
