/*
 * Picks the model to launch: the requested one if usable, otherwise the first usable one in
 * catalogue order, otherwise none.
 */
#include "dictation/ModelStartDecision.hpp"

#include <algorithm>

namespace marlet {

ModelStartDecision ModelStartDecision::decide(const std::string& requestedID,
                                              const std::vector<ModelChoice>& catalogue,
                                              const std::function<bool(const ModelChoice&)>& isUsable) {
    auto requested = std::ranges::find(catalogue, requestedID, &ModelChoice::id);
    bool exists = requested != catalogue.end();
    if (exists && isUsable(*requested)) {
        return {Start{*requested}};
    }
    for (const ModelChoice& model : catalogue) {
        if (isUsable(model)) {
            // Passing exists on separates a known but unusable request from an id the catalogue
            // lacks.
            return {Substitute{model, requestedID, exists}};
        }
    }
    return {NothingDownloaded{requestedID}};
}

} // namespace marlet
