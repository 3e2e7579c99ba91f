#pragma once

// Names in the window-layout file "config_all.ini": the section "окна" with the count of recorded
// windows, and one window section "окна_1", "окна_2", … per recorded window.

#include <QByteArray>
#include <QLockFile>
#include <QString>

#include <chrono>
#include <memory>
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

// How long a layout pass waits for the pass of another instance in the same folder.
inline constexpr std::chrono::milliseconds LockWait{3000};

// Takes the lock file beside the layout file for a pass over it, so that two instances in one
// folder never mix their writes. Waits up to `wait` while another instance holds it, then raises
// "Unable to write to <fileName>". Something at the lock's name that no lock can be taken over (a
// folder, a link, a file that is no lock and cannot be removed) raises at once, naming it:
// "Unable to write to <fileName>: <lock> is a folder". Where no lock file can be made at all (a
// read-only folder), the pass goes on without one: its first write reports the refusal.
std::unique_ptr<QLockFile> LockFile(const QString &fileName, std::chrono::milliseconds wait);

} // namespace layout
