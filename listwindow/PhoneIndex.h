#pragma once

// Look-up of phones by model name for windows that look up many names: the same answers as
// FindPhone, from a hash instead of a scan over the whole catalogue. The catalogue never changes
// after loading, so an index built once stays true.

#include "catalogue/udmData.h"

#include <QHash>

class PhoneIndex {
public:
    explicit PhoneIndex(const TPhoneList &phones);

    // The first phone of the list whose model name equals modelName with only Latin a-z raised.
    const TPhone *find(const QByteArray &modelName) const;

private:
    QHash<QByteArray, const TPhone *> m_byName;
};
