#pragma once

// The catalogue: the phone record, the data module that holds every phone for the whole run,
// the look-ups by model name and field name, and the price list.

#include "catalogue/ParamLines.h"
#include "catalogue/Photo.h"
#include "ini/IniFiles.h"
#include "report/Report.h"
#include "toolkit/Error.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class TStringGrid;

// The load's scratch file "temp.jpg" could not be written; every phone was loaded all the same.
class ScratchFileError : public AppError {
public:
    using AppError::AppError;
};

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

class TdmData : public QObject {
    Q_OBJECT
public:
    // appDir ends with a separator; every file name is built from it. Nothing is loaded until
    // DataModuleCreate runs.
    TdmData(QString appDir, bool developerMode, QObject *parent = nullptr);
    // Runs DataModuleDestroy.
    ~TdmData() override;

    // Creation: sets DeveloperMode, empties the sheet slots and loads the catalogue from
    // appDir + "data/". A loading error (AppError) ends loading where it happened and escapes;
    // the phones loaded before it stay, and LoadEndedEarly tells of it. A scratch file that
    // could not be written escapes as ScratchFileError once every phone is loaded.
    void DataModuleCreate();
    // Releases the phones and every sheet stream.
    void DataModuleDestroy();

    // Appends one phone per entry of the folder whose name ends in ".txt", in ascending order of
    // the upper-cased names. Leaves the last phone's photo bytes in folder + "temp.jpg". The data
    // files are read on LoadThreads threads (catalogue/Loader.h says how errors keep their order).
    void LoadCatalogue(const QString &folder);

    // The first phone of Phones whose model name equals modelName with Latin a-z raised.
    const TPhone *FindPhone(const QByteArray &modelName) const;

    const QString &AppDir() const { return m_appDir; }

    // The report components; printing designs frReport1 and connects the callbacks.
    report::Report frReport1;
    report::UserDataset frUserDataset1;
    report::Report frReport2;

    TPhoneList Phones;
    // The grid row the comparison report's current data row reads, and the grid it reads; both
    // meaningful only during a run.
    int PrintRow = 0;
    TStringGrid *PrintGrid = nullptr;
    // The prepared pages of each sheet of a print run: slot k (counted from 1) at index k - 1.
    // The store grows with the run, so a run is not limited to a number of sheets.
    std::vector<std::unique_ptr<QByteArray>> SheetStreams;
    int SheetCount = 0;
    // Releases every sheet stream and sets SheetCount to 0.
    void ReleaseSheets();
    bool DeveloperMode = false;
    // True when an error ended the last load before every data file was read: the catalogue
    // lacks phones it should hold.
    bool LoadEndedEarly = false;
    // Threads that read the data files while loading: 0 takes one per core, 1 loads on the
    // calling thread alone.
    int LoadThreads = 0;

private:
    QString m_appDir;
    bool m_startsInDeveloperMode;
};

// The data module of the running program; null before it is created. The program sets it; a
// data module clears it when it is destroyed.
extern TdmData *dmData;

// The first phone of the list whose model name equals modelName when only Latin a-z are raised;
// null when none does.
const TPhone *FindPhone(const QByteArray &modelName, const TPhoneList &list);
// The trimmed value of the last line of Params whose trimmed name equals fieldName (Latin a-z
// raised, fieldName itself not trimmed); empty when there is none.
QByteArray GetParamValue(const TPhone &phone, const QByteArray &fieldName);
// Every occurrence of searched replaced: the first occurrence is replaced again and again,
// each time searching from the start, until none is left, so occurrences that a replacement
// forms with its surroundings go as well (" Кб" by "Кб" removes a whole run of spaces). A
// replacement that holds the searched text would leave an occurrence after every step; each
// occurrence of the given text is then replaced once, from left to right. An empty searched
// text changes nothing. Steps that would not end raise AppError instead of returning: a text
// that grows past 16 times its length plus 64 KB, or one that comes back to an earlier form
// ("aab" with "ab" by "ba").
QByteArray ReplaceAll(const QByteArray &text, const QByteArray &searched,
                      const QByteArray &replacement);
QByteArray ChooseText(bool condition, const QByteArray &whenTrue, const QByteArray &whenFalse);

// Column `column` of the first line of appDir + fileName that holds modelName; "____" when no
// line holds it, empty when that line has no such column. Raises AppError "File not found" when
// the file is missing.
QByteArray ReadPrice(const QString &appDir, const QString &fileName, const QByteArray &modelName,
                     int column);

// Writes appDir + "Price_new.csv": the header line and one "ModelName;" line per phone, CR LF.
// A file that cannot be written raises AppError and leaves an earlier file as it was.
void WriteNameList(const QString &appDir, const TPhoneList &phones);
