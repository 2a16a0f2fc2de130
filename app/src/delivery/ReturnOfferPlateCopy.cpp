#include "delivery/ReturnOfferPlateCopy.hpp"

#include "common/Localization.hpp"
#include "common/StatsPlural.hpp"

namespace marlet::ReturnOfferPlateCopy {

std::string title() {
    return Localization::string("returnOffer.title", "Допечатать то, что вы сказали вне поля?");
}

std::string insert() {
    return Localization::string("returnOffer.insert", "Вставить");
}

std::string close() {
    return Localization::string("returnOffer.close", "Закрыть");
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

std::string characters(std::int64_t count) {
    switch (form(count)) {
    case PluralForm::one:
        return Localization::format("returnOffer.characters.one", "%1$d знак", {count});
    case PluralForm::few:
        return Localization::format("returnOffer.characters.few", "%1$d знака", {count});
    case PluralForm::many:
        break;
    }
    return Localization::format("returnOffer.characters.many", "%1$d знаков", {count});
}

} // namespace marlet::ReturnOfferPlateCopy
