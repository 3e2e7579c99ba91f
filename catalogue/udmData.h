#pragma once

// The catalogue: the phone record, the data module that holds every phone for the whole run,
// the look-ups by model name and field name, and the price list.

#include "catalogue/Photo.h"
#include "ini/IniFiles.h"

#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class TPhone {
public:
    QByteArray FileName;
    QByteArray ModelName;
    std::unique_ptr<TJpegPhoto> Photo;
    TStrings Params;
};

using TPhoneList = std::vector<std::unique_ptr<TPhone>>;

class TdmData : public QObject {
    Q_OBJECT
public:
    static constexpr int SheetSlots = 1000;

    // appDir ends with a separator; every file name is built from it.
    TdmData(QString appDir, bool developerMode, QObject *parent = nullptr);
    ~TdmData() override;

    // Creation: loads the whole catalogue. An error ends loading where it happened and escapes;
    // the phones loaded before it stay.
    void DataModuleCreate();
    void DataModuleDestroy();

    void LoadCatalogue(const QString &folder);

    const TPhone *FindPhone(const QByteArray &modelName) const;

    const QString &AppDir() const { return m_appDir; }

    TPhoneList Phones;
    int PrintRow = 0;
    QObject *PrintGrid = nullptr;
    // Slots 1 to 1000 of prepared report pages live at indexes 0 to 999.
    std::array<std::unique_ptr<QByteArray>, SheetSlots> SheetStreams;
    int SheetCount = 0;
    bool DeveloperMode = false;

private:
    QString m_appDir;
};

// The data module of the running program; null before it is created.
extern TdmData *dmData;

const TPhone *FindPhone(const QByteArray &modelName, const TPhoneList &list);
QByteArray GetParamValue(const TPhone &phone, const QByteArray &fieldName);
QByteArray ReplaceAll(const QByteArray &text, const QByteArray &searched,
                      const QByteArray &replacement);
QByteArray ChooseText(bool condition, const QByteArray &whenTrue, const QByteArray &whenFalse);

// The text of one column of the first line of appDir + fileName that holds modelName; "____"
// when no line holds it.
QByteArray ReadPrice(const QString &appDir, const QString &fileName, const QByteArray &modelName,
                     int column);

// Writes appDir + "Price_new.csv": the header line and one line per phone.
void WriteNameList(const QString &appDir, const TPhoneList &phones);
