#pragma once

#include "common/InterfaceText.hpp"
#include "platform/foundation/FileError.hpp"

namespace marlet {

// Why a file could not be used, in the words a person reads: what stood at its path instead, what was
// refused, or the system's error, each an entry of the strings tables (`FileError::reason` keeps the
// log's own English words). A kind of refusal or of what stands at a path is told by its entry here.
namespace FileErrorText {

InterfaceText reason(const platform::FileError& error);
// The system's error number alone (an error met outside a file operation of ours).
InterfaceText systemReason(int code);

} // namespace FileErrorText
} // namespace marlet
