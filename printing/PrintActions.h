#pragma once

// Printing from a phone list window. Both actions cut the phones into sheets of at most six, run
// the comparison report once per sheet on the window's own comparison table, keep each sheet's
// prepared pages in the data module's sheet store and, after the last sheet, join them into one
// document shown in the report preview. The table gets its chosen phones back, in their order,
// whether the print succeeds or fails; one print runs at a time.

#include "report/Run.h"

#include <QByteArray>

class PhoneIndex;
class PrintReplacementList;
class QProgressBar;
class TdmData;
class TfmList;
class TStringGrid;

constexpr int PhonesPerSheet = 6;

// Adds acPrintAll ("Печать всего списка", Ctrl+Shift+P, tool bar button "Печать списка") and
// acPrint ("Печать", Ctrl+P) to the window, their buttons in front of the others.
void AddPrintActions(TfmList &window);

// Prints the phones chosen into the window's comparison table; nothing when it has none.
void acPrintExecute(TfmList &window);
// Prints every model of the window's model list, with the progress window on top meanwhile.
void acPrintAllExecute(TfmList &window);
// True while a print action runs; another one does not start then.
bool PrintRunning();

// Designs frReport1 (once, the first time) and connects the report callbacks of the data module:
// frReport1BeginDoc, frReport1GetValue and frUserDataset1Next.
void InstallReports(TdmData &dm);

// One run of the comparison report over the grid, its pages kept in the next slot of the sheet
// store. The last sheet of a print run also joins every stored sheet into frReport2, with
// progress (when given) counting the sheets, and shows the document in the preview.
void PrintSheet(TdmData &dm, TStringGrid &grid, bool last, QProgressBar *progress);

// The report's value callback: for "EL_0" and "EL_2" to "EL_8" (letter case counts) the cell of
// that column in row PrintRow of PrintGrid, abbreviated for print with the replacement list as it
// stands in the file now; no value for any other name. The cell and the list are read now; the
// abbreviating is left to the laying out of the sheet (report::LateValue).
void frReport1GetValue(TdmData &dm, PrintReplacementList &list, const QByteArray &name,
                       report::LateValue &value);
// The report's start-of-run callback: each of Picture1 to Picture6 shows the photo of the phone
// named in row 0 of grid column 2 to 7, found among phones, or nothing. The sheet's last phone's
// photo is left in the program's folder as "temp.jpg" and "temp.bmp".
void frReport1BeginDoc(TdmData &dm, const PhoneIndex &phones);
void frUserDataset1Next(TdmData &dm);
