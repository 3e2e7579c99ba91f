#pragma once

// The list window driven as a user drives it, and what its tests read back from it.

#include "tests/support/ListHarness.h"

class QComboBox;
class TCheckListBox;

// The fields of a field catalogue with a photo row and three more.
extern const QList<std::pair<QString, QStringList>> FourFields;

// Phones of these names, with the harness's price rows only.
QList<SamplePhone> named(const QStringList &names);

// Makes the model list's row of the named model current; fails the test where there is none.
void selectModel(TfmList &window, const QString &name);
// Column 1 shows current, the chosen ones follow.
void compare(TfmList &window, const QString &current, const QStringList &chosen);
// The model names of the model list, in its order.
QStringList listNames(const TfmList &window);
// The models of the table's phone columns, column 1 first.
QStringList tableModels(const TfmList &window);
// The models chosen into the comparison, in the table's order (column 2 on).
QStringList chosenModels(const TfmList &window);
// The field names the table shows, in row order.
QStringList shownFields(const TfmList &window);
// The check list's ticked items.
QStringList checkedTexts(const TCheckListBox &list);
// The grid as painted once the photos its first paint left out for their decoding are decoded.
QImage grabGrid(TStringGrid &grid);

// Types text as key presses, Cyrillic letters included.
void typeText(QWidget *widget, const QString &text);

// Ticks or unticks an item of a check list as the user does, with the space bar.
void toggle(TCheckListBox &list, int index);
void toggle(TCheckListBox &list, const QString &text);
// Picks an entry of a drop-down box as the user does.
void choose(QComboBox &box, const QString &entry);

// A value of the first window's section of config_all.ini, "(missing)" where there is none.
QString layoutValue(const ListHarness &program, const QString &key);
// A value of an INI file below the program's folder, "(missing)" where there is none.
QString iniValue(const ListHarness &program, const QString &file, const QString &section,
                 const QString &key);
