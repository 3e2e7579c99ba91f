/*
 * Builds the texts once, at the first call, and returns the same object from then on.
 */
#include "listwindow/parts/ListTexts.h"

#include "toolkit/text/Text.h"

namespace listtext {

const Texts &texts()
{
    // The values are matched to the members of Texts by position, so both orders must change
    // together.
    static const Texts t{
        text::cp("Фото"),
        text::cp("#Да#"),
        text::cp("#Нет#"),
        text::cp("Все поля"),
        text::cp("Сохранить как..."),
        text::cp("Свой"),
        text::cp("Поиск"),
        text::cp("Да"),
        text::cp("Нет"),
        text::cp("различия"),
        text::cp("только_различия"),
    };
    return t;
}

} // namespace listtext
