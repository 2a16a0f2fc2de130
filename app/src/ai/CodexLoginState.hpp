#pragma once

namespace marlet {

// What the last sign-in check of the person's Codex found.
enum class CodexLoginState {
    checking,
    signedOut,
    signingIn,
    signedInChatGPT,
    signedInAPIKey,
    unavailable,
    failed
};

} // namespace marlet
