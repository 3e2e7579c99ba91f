#pragma once

// A filter field's "от"/"до" range and the order of its tick list, both over the first number of
// each value (FirstNumber.h).

#include "catalogue/udmData.h"

#include <QByteArrayView>
#include <optional>

struct NumericRange {
    std::optional<double> from; // none: no lower bound
    std::optional<double> to;   // none: no upper bound

    // The bounds as the user typed them, each read as firstNumber reads a value: "1,5" and
    // "1.5" are the same bound; a text without a number sets no bound.
    static NumericRange fromTexts(QByteArrayView fromText, QByteArrayView toText);

    // Without bounds the range limits nothing.
    bool isEmpty() const { return !from && !to; }
    // True when the value has a number within the bounds, both included. A value without a
    // number is outside every range, the empty one included; a lower bound above the upper
    // one lets nothing in.
    bool contains(QByteArrayView value) const;

    friend bool operator==(const NumericRange &, const NumericRange &) = default;
};

// The values in tick-list order: those with a number first, by their numbers ascending, then the
// others; values of equal number and the values without one keep their order among themselves.
TStrings orderByNumbers(const TStrings &values);
