#pragma once

// The field catalogue "filter_pole_list.ini": every field name of the catalogue with the values
// that field takes. It fills the list window's field lists; developer mode makes it from the
// loaded catalogue.
//
//     [info]  count=N
//     [AA0] … [AA(N-1)]  name=…  count=M  bb0=… … bb(M-1)=…

#include "catalogue/Phone.h"
#include "ini/IniFiles.h"

#include <vector>

class TMemIniFile;

struct FieldEntry {
    QByteArray name;
    TStrings values;

    bool operator==(const FieldEntry &) const = default;
};
using FieldList = std::vector<FieldEntry>;

namespace fieldcatalogue {

inline constexpr const char *FileName = "filter_pole_list.ini";

// Counts beyond these are bad input: a field catalogue that claims more would only fill the
// window with placeholders until memory runs out.
inline constexpr int MaxFields = 10'000;
inline constexpr int MaxValues = 100'000;

// The fields in file order with their values in file order, repeats kept. A missing name reads
// "ERROR!!!", a missing value "ERROR!!!!"; a missing [info] count gives no field.
FieldList Read(const TMemIniFile &file);

// Adds every field the phones hold, in the order first met (letter case ignored), and every
// value the phone gives for it (GetParamValue), once per letter-case-insensitive text. The values
// of every field that gained one end sorted by the locale collation, case ignored.
void Collect(FieldList &fields, const TPhoneList &phones);

// Writes the fields in order; keys the file already holds are replaced, other content stays.
void Write(TMemIniFile &file, const FieldList &fields);

} // namespace fieldcatalogue
