// What keep-awake tells the quick panel: keep-awake belongs to the shell, above the panel, so the
// panel's model reads it through this one definition.
#include "quick/QuickPanelState.hpp"
#include "stayawake/StayAwake.hpp"

namespace marlet {
namespace {

QuickPanelState::KeepAwakeFacts::Status quickPanelAwakeStatus(StayAwake::Status status) {
    using Status = QuickPanelState::KeepAwakeFacts::Status;
    switch (status) {
    case StayAwake::Status::unsupported:
        return Status::unsupported;
    case StayAwake::Status::noLid:
        return Status::noLid;
    case StayAwake::Status::armed:
        return Status::armed;
    case StayAwake::Status::orphan:
        return Status::orphan;
    case StayAwake::Status::enabledButOff:
        return Status::enabledButOff;
    case StayAwake::Status::foreign:
        return Status::foreign;
    case StayAwake::Status::needsSetup:
        return Status::needsSetup;
    case StayAwake::Status::off:
        return Status::off;
    }
    return Status::off;
}

} // namespace

QuickPanelState::KeepAwakeFacts QuickPanelState::KeepAwakeFacts::live() {
    return {
        .menuButton = StayAwake::menuButtonEnabled(),
        .lidClosed = StayAwake::lidClosedEnabled(),
        .status = quickPanelAwakeStatus(StayAwake::status()),
        .until = StayAwake::until(),
        .hours = StayAwake::hours(),
    };
}

} // namespace marlet
