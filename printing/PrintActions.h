#pragma once

// Printing from a phone list window, which it sees through PrintableList alone. Both actions cut
// the phones into sheets of at most six, run the comparison report once per sheet on the window's
// own comparison table, keep each sheet's prepared pages in the print state's sheet store and,
// after the last sheet, join them into one document shown in the report preview. The table gets
// its chosen phones back, in their order, whether the print succeeds or fails; one print runs at
// a time.

#include "report/Run.h"

#include <QByteArray>
#include <memory>
#include <vector>

class PhoneIndex;
class PrintReplacementList;
class QProgressBar;
class PrintableList;
class TdmData;
class TStringGrid;

constexpr int PhonesPerSheet = 6;

// The state of a print run: the grid the comparison report reads and the row its current data
// row reads, both meaningful only during a run, and the sheet store.
struct TPrintState {
    int PrintRow = 0;
    TStringGrid *PrintGrid = nullptr;
    // The prepared pages of each sheet of a print run: slot k (counted from 1) at index k - 1.
    // The store grows with the run, so a run is not limited to a number of sheets.
    // A sheet's photos are not copied into its slot: they stay shared with the catalogue.
    std::vector<std::unique_ptr<report::PackedDocument>> SheetStreams;
    int SheetCount = 0;
    // Releases every sheet stream and sets SheetCount to 0.
    void ReleaseSheets();
};

// The print state of the running program; one print runs at a time. Its sheet store is empty
// between print actions.
TPrintState &PrintState();

// Adds acPrintAll ("Печать всего списка", Ctrl+Shift+P, tool bar button "Печать списка") and
// acPrint ("Печать", Ctrl+P) to the window, their buttons in front of the others.
void AddPrintActions(PrintableList &window);

// Prints the phones chosen into the window's comparison table; nothing when it has none.
void acPrintExecute(PrintableList &window);
// Prints every model of the window's model list, with the progress window on top meanwhile.
void acPrintAllExecute(PrintableList &window);
// True while a print action runs; another one does not start then.
bool PrintRunning();

// Designs frReport1 (once, the first time) and connects the report callbacks of the data module,
// over the print state: frReport1BeginDoc, frReport1GetValue and frUserDataset1Next.
void InstallReports(TdmData &dm, TPrintState &state);

// One run of the comparison report over the grid, its pages kept in the next slot of the sheet
// store. The last sheet of a print run also joins every stored sheet into frReport2, with
// progress (when given) counting the sheets, and shows the document in the preview.
void PrintSheet(TdmData &dm, TPrintState &state, TStringGrid &grid, bool last,
                QProgressBar *progress);

// The report's value callback: for "EL_0" and "EL_2" to "EL_8" (letter case counts) the cell of
// that column in row PrintRow of PrintGrid, abbreviated for print with the replacement list as it
// stands in the file now; no value for any other name. The cell and the list are read now; the
// abbreviating is left to the laying out of the sheet (report::LateValue).
void frReport1GetValue(const TPrintState &state, PrintReplacementList &list, const QByteArray &name,
                       report::LateValue &value);
// The report's start-of-run callback: each of Picture1 to Picture6 shows the photo of the phone
// named in row 0 of grid column 2 to 7, found among phones, or nothing. The sheet's last phone's
// photo is left in the program's folder as "temp.jpg" and "temp.bmp".
void frReport1BeginDoc(TdmData &dm, const TPrintState &state, const PhoneIndex &phones);
void frUserDataset1Next(TPrintState &state);
