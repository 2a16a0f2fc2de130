#pragma once

#include "NativeASRBackend.hpp"
#include "NativeASRCommand.hpp"

namespace marlet::NativeASRStretchJob {

// Decodes the stretch a "decode" command names, after proving its length and digest; answers the
// "decoded" event or throws a NativeASRWorkerFailure.
NativeASRCommand::Json run(NativeASRBackend& backend, const NativeASRCommand::Json& command);

} // namespace marlet::NativeASRStretchJob
