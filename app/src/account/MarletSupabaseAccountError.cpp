/*
 * Maps an account error to one fixed English sentence. Each result is a view of a string literal,
 * so it stays valid for the whole run and the caller has nothing to free.
 */
#include "account/MarletSupabaseAccountError.hpp"

namespace marlet {

std::string_view errorDescription(MarletSupabaseAccountError error) {
    using enum MarletSupabaseAccountError;
    switch (error) {
    case notConfigured:
        return "Supabase sign-in is not configured in this build.";
    case signInAlreadyActive:
        return "Marlet sign-in is already in progress.";
    case browserCancelled:
        return "Google sign-in was cancelled.";
    case browserUnavailable:
        return "Marlet could not open Google sign-in.";
    case invalidCallback:
        return "Supabase returned an invalid Google sign-in callback.";
    case authorizationFailed:
        return "Google sign-in could not be completed.";
    case transportUnavailable:
        return "Marlet could not reach Supabase.";
    case invalidResponse:
        return "Supabase returned an invalid sign-in response.";
    case secureStorageUnavailable:
        return "Marlet could not save the account session in macOS Keychain.";
    case sessionUnanswered:
        return "macOS has not released the account session yet.";
    }
    // Reached only by a value that is none of the enumerators, such as one made by a cast; it gets
    // the same sentence as invalidResponse.
    return "Supabase returned an invalid sign-in response.";
}

} // namespace marlet
