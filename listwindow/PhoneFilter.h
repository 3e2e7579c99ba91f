#pragma once

// The phone filter of a list window, taken once per build of its model list: which fields are
// ticked, which of their values, and the "от"/"до" range of each.

#include "catalogue/udmData.h"
#include "listwindow/NumericRange.h"

#include <QHash>
#include <vector>

class PhoneFilter {
public:
    // A filter that every phone passes.
    PhoneFilter() = default;
    explicit PhoneFilter(bool on)
        : m_on(on)
    {}

    // A ticked field with its value list, the ticks of that list and its range.
    void addField(const QByteArray &name, const TStrings &values, const QList<bool> &ticks,
                  const NumericRange &range = {});

    // True when the filter is off, or when for every ticked field the phone has a non-empty
    // value that is either ticked or missing from the field's value list (letter case ignored;
    // of equal values the first one's tick counts) and, where the field has a range, whose
    // first number lies within it. A field with a range and no ticked value asks for the range
    // alone: its ticks would otherwise let only the values missing from its list through.
    bool passes(const TPhone &phone) const;

private:
    struct Field {
        QByteArray name;
        QHash<QByteArray, bool> ticked; // by value with every letter raised
        NumericRange range;
        bool anyTicked = false;
    };
    bool m_on = false;
    std::vector<Field> m_fields;
};
