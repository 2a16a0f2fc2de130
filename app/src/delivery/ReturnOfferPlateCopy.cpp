/*
 * Supplies the plate's wording as InterfaceText values, each table key paired with a Russian
 * default. The count text picks its plural form through form each time it is read.
 */
#include "delivery/ReturnOfferPlateCopy.hpp"

#include "common/Localization.hpp"
#include "common/StatsPlural.hpp"

namespace marlet::ReturnOfferPlateCopy {

InterfaceText title() {
    return TableText{"returnOffer.title", "Допечатать то, что вы сказали вне поля?"};
}

InterfaceText insert() {
    return TableText{"returnOffer.insert", "Вставить"};
}

InterfaceText close() {
    return TableText{"returnOffer.close", "Закрыть"};
}

PluralForm form(std::int64_t count) {
    switch (StatsPlural::form(count)) {
    case StatsPlural::Form::one:
        return PluralForm::one;
    case StatsPlural::Form::few:
        return PluralForm::few;
    case StatsPlural::Form::many:
        break;
    }
    return PluralForm::many;
}

// The count is captured by value, so the text outlives the call. In Russian 21 takes the first
// form, 3 the second and 11 the last, which also serves as the fallback.
InterfaceText characters(std::int64_t count) {
    // The form is the interface language's at each reading.
    return InterfaceText::written([count] {
        switch (form(count)) {
        case PluralForm::one:
            return Localization::format("returnOffer.characters.one", "%1$d знак", {count});
        case PluralForm::few:
            return Localization::format("returnOffer.characters.few", "%1$d знака", {count});
        case PluralForm::many:
            break;
        }
        return Localization::format("returnOffer.characters.many", "%1$d знаков", {count});
    });
}

} // namespace marlet::ReturnOfferPlateCopy
