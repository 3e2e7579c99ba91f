#pragma once

// Look-up of phones by model name for windows that look up many names: the same answers as
// FindPhone, from a hash instead of a scan over the whole catalogue. The catalogue never changes
// after loading, so an index built once stays true. A look-up compares the names with Latin a-z
// raised as it goes, without making a raised copy of the name looked for: painting looks up the
// phone of every photo it draws.

#include "catalogue/Phone.h"

#include <QByteArray>

#include <unordered_map>

class PhoneIndex {
public:
    explicit PhoneIndex(const TPhoneList &phones);

    // The first phone of the list whose model name equals modelName with only Latin a-z raised.
    const TPhone *find(const QByteArray &modelName) const;

private:
    struct LatinCaseHash {
        size_t operator()(const QByteArray &name) const;
    };
    struct LatinCaseEqual {
        bool operator()(const QByteArray &a, const QByteArray &b) const;
    };

    std::unordered_map<QByteArray, const TPhone *, LatinCaseHash, LatinCaseEqual> m_byName;
};
