/*
 * Lists the breadcrumb events and pairs each with its text in a launch record.
 * CrashDiagnosticSession writes and reads through the same table, and a text it does not know
 * rejects the whole session, so changing a text makes records that hold the old one unreadable.
 */
#pragma once

#include "platform/foundation/RawValues.hpp"

namespace marlet {

// The breadcrumb events of a launch record, written as their case names.
enum class CrashDiagnosticEvent {
    launch,
    accessibilityRequest,
    accessibilityGranted,
    accessibilityUnavailable,
    setupPaused,
    setupFinished,
    tapActivated,
    tapCreationFailed,
    tapTimeout,
    tapUserDisable,
    tapUnreportedDisable,
    tapRemoved,
    mainStall,
    cleanShutdown,
};

// A new case needs its own row here and a higher size than 14. Records hold the texts, not the
// numbers, so the order of the cases can change freely.
inline constexpr platform::RawValues<CrashDiagnosticEvent, 14> crashDiagnosticEventNames{{{
    {CrashDiagnosticEvent::launch, "launch"},
    {CrashDiagnosticEvent::accessibilityRequest, "accessibilityRequest"},
    {CrashDiagnosticEvent::accessibilityGranted, "accessibilityGranted"},
    {CrashDiagnosticEvent::accessibilityUnavailable, "accessibilityUnavailable"},
    {CrashDiagnosticEvent::setupPaused, "setupPaused"},
    {CrashDiagnosticEvent::setupFinished, "setupFinished"},
    {CrashDiagnosticEvent::tapActivated, "tapActivated"},
    {CrashDiagnosticEvent::tapCreationFailed, "tapCreationFailed"},
    {CrashDiagnosticEvent::tapTimeout, "tapTimeout"},
    {CrashDiagnosticEvent::tapUserDisable, "tapUserDisable"},
    {CrashDiagnosticEvent::tapUnreportedDisable, "tapUnreportedDisable"},
    {CrashDiagnosticEvent::tapRemoved, "tapRemoved"},
    {CrashDiagnosticEvent::mainStall, "mainStall"},
    {CrashDiagnosticEvent::cleanShutdown, "cleanShutdown"},
}}};

} // namespace marlet
