#pragma once

// The data module: every phone of the catalogue for the whole run, and the report components
// that printing designs and runs.

#include "catalogue/Loader.h"
#include "catalogue/Phone.h"
#include "report/Report.h"

#include <QObject>
#include <QString>

class TdmData : public QObject {
    Q_OBJECT
public:
    // appDir ends with a separator; every file name is built from it. Nothing is loaded until
    // DataModuleCreate runs.
    TdmData(QString appDir, bool developerMode, QObject *parent = nullptr);
    // Runs DataModuleDestroy.
    ~TdmData() override;

    // Creation: sets DeveloperMode and loads the catalogue from
    // appDir + "data/". A loading error (AppError) ends loading where it happened and escapes;
    // the phones loaded before it stay, and LoadEndedEarly tells of it. A scratch file that
    // could not be written escapes as ScratchFileError once every phone is loaded.
    void DataModuleCreate();
    // Releases the phones.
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
