/*
 * Raises failures by reason code and reads the code back by rethrowing the exception being
 * handled, which lets one catch-all site treat worker failures and foreign exceptions differently.
 */
#include "NativeASRWorkerFailure.hpp"

namespace marlet {

void fail(const char* reason) {
    throw NativeASRWorkerFailure(reason);
}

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
