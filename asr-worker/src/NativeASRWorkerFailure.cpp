#include "NativeASRWorkerFailure.hpp"

namespace marlet {

std::string NativeASRWorkerFailure::reasonOfCurrent(const char* fallback) {
    try {
        throw;
    } catch (const NativeASRWorkerFailure& failure) {
        return failure.reason();
    } catch (...) {
        return fallback;
    }
}

} // namespace marlet
