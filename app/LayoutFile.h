#pragma once

// Names in the window-layout file "config_all.ini": the section "окна" with the count of recorded
// windows, and one window section "окна_1", "окна_2", … per recorded window.

#include <QByteArray>
#include <optional>

namespace layout {

inline constexpr const char *FileName = "config_all.ini";

const QByteArray &CountSection(); // "окна"
const QByteArray &CountKey();     // "кол-во"
const QByteArray &TypeKey();      // "тип"

QByteArray WindowSection(int number);
// The number of a window section name ("окна_" and a decimal number from 1 on, without leading
// zeros, letter case ignored); nothing for any other name.
std::optional<int> WindowNumber(const QByteArray &section);

} // namespace layout
