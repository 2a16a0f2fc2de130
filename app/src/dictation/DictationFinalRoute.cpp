#include "dictation/DictationFinalRoute.hpp"

#include "dictation/ModelChoice.hpp"

namespace marlet::DictationFinalRoute {

// Least body: the worker bridge and the route's settings are not built yet; the selected model's
// own recogniser takes the final.
Destination current() {
    auto model = ModelChoice::selected();
    return model && model->engine == ASREngine::whisper ? Destination::whisper : Destination::sherpa;
}

// Least body: no bridge yet.
bool usesBridge() {
    return false;
}

} // namespace marlet::DictationFinalRoute
