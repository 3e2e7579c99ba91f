#pragma once

// The phone filter of a list window, taken once per build of its model list: which fields are
// ticked and which of their values.

#include "catalogue/Phone.h"
#include "ini/IniFiles.h"

#include <QHash>
#include <vector>

class PhoneFilter {
public:
    // A filter that every phone passes.
    PhoneFilter() = default;
    explicit PhoneFilter(bool on)
        : m_on(on)
    {}

    // A ticked field with its value list and the ticks of that list.
    void addField(const QByteArray &name, const TStrings &values, const QList<bool> &ticks);

    // True when the filter is off, or when for every ticked field the phone has a non-empty
    // value that is either ticked or missing from the field's value list (letter case ignored;
    // of equal values the first one's tick counts).
    bool passes(const TPhone &phone) const;

private:
    struct Field {
        QByteArray name;
        QHash<QByteArray, bool> ticked; // by value with every letter raised
    };
    bool m_on = false;
    std::vector<Field> m_fields;
};
