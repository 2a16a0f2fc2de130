/*
 * Puts together the localized texts a person sees for a collected context or for the reason there
 * is none.
 */
#include "screenreply/ScreenContext.hpp"

#include "common/Localization.hpp"

namespace marlet {

std::string ScreenContext::caption() const {
    return appName + " · " + label(source);
}

std::string ScreenContextError::errorDescription() const {
    // Here the payload is a name set inside the sentence; below it is a sentence of its own,
    // placed at the end.
    if (kind == Kind::blockedApp) {
        return Localization::format("context.err.blockedApp",
                                    "«%1$@» — менеджер паролей, текст оттуда я не беру. Вернитесь в окно, на "
                                    "которое отвечаете, и повторите.",
                                    {payload});
    }
    return Localization::format("context.err.nothingFound", "Не нашла текст, на который отвечать. %1$@",
                                {payload});
}

} // namespace marlet
