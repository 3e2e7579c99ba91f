#pragma once

// The list window driven as a user drives it, and what its tests read back from it.

#include "tests/support/ListHarness.h"

class QComboBox;
class TCheckListBox;

// Makes the model list's row of the named model current; fails the test where there is none.
void selectModel(TfmList &window, const QString &name);
// Column 1 shows current, the chosen ones follow.
void compare(TfmList &window, const QString &current, const QStringList &chosen);
// The model names of the model list, in its order.
QStringList listNames(const TfmList &window);

// Ticks or unticks an item of a check list as the user does, with the space bar.
void toggle(TCheckListBox &list, int index);
void toggle(TCheckListBox &list, const QString &text);
// Picks an entry of a drop-down box as the user does.
void choose(QComboBox &box, const QString &entry);

// A value of the first window's section of config_all.ini, "(missing)" where there is none.
QString layoutValue(const ListHarness &program, const QString &key);
