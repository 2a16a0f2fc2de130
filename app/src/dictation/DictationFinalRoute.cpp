#include "dictation/DictationFinalRoute.hpp"

namespace marlet {

// Least body: the route is not decided from the model, the worker and the setting yet; every
// dictation takes the worker bridge.
DictationFinalRoute::Destination DictationFinalRoute::current() {
    return Destination::bridge;
}

} // namespace marlet
