#pragma once

// The phone record and the two look-ups over a list of phones: by model name and by field name.

#include "catalogue/ParamLines.h"
#include "catalogue/Photo.h"

#include <QByteArray>
#include <memory>
#include <vector>

class TPhone {
public:
    QByteArray FileName;
    QByteArray ModelName;
    // Never null; empty when the phone has no usable photo.
    std::unique_ptr<TJpegPhoto> Photo = std::make_unique<TJpegPhoto>();
    // "Фото=", the three price rows, then the lines of the data file's section "общие".
    ParamLines Params;
};

using TPhoneList = std::vector<std::unique_ptr<TPhone>>;

// The first phone of the list whose model name equals modelName when only Latin a-z are raised;
// null when none does.
const TPhone *FindPhone(const QByteArray &modelName, const TPhoneList &list);
// The trimmed value of the last line of Params whose trimmed name equals fieldName (Latin a-z
// raised, fieldName itself not trimmed); empty when there is none.
QByteArray GetParamValue(const TPhone &phone, const QByteArray &fieldName);
