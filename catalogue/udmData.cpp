/*
 * Resets, loads and releases the phone list and the sheet slots; release may run more than once,
 * since clearing empty containers changes nothing.
 */
#include "catalogue/udmData.h"

#include "catalogue/Files.h"
#include "catalogue/Loader.h"

TdmData *dmData = nullptr;

TdmData::TdmData(QString appDir, bool developerMode, QObject *parent)
    : QObject(parent)
    , m_appDir(std::move(appDir))
    , m_startsInDeveloperMode(developerMode)
{}

TdmData::~TdmData()
{
    DataModuleDestroy();
    // Another module may have been set as the global one meanwhile; its pointer must survive this
    // destruction.
    if (dmData == this)
        dmData = nullptr;
}

void TdmData::DataModuleCreate()
{
    DeveloperMode = m_startsInDeveloperMode;
    // Loading appends, so a second creation would otherwise list the phones twice.
    Phones.clear();
    // The sheet slots start empty whether or not loading fails.
    ReleaseSheets();
    LoadEndedEarly = false;
    try {
        LoadCatalogue(catalogue::joinPath(m_appDir, QStringLiteral("data/")));
    } catch (const ScratchFileError &) {
        // Caught ahead of the general handler so that LoadEndedEarly stays false: the phones are
        // complete here.
        throw;
    } catch (...) {
        LoadEndedEarly = true;
        throw;
    }
}

void TdmData::DataModuleDestroy()
{
    Phones.clear();
    ReleaseSheets();
}

void TdmData::ReleaseSheets()
{
    SheetStreams.clear();
    SheetStreams.shrink_to_fit();
    SheetCount = 0;
}

void TdmData::LoadCatalogue(const QString &folder)
{
    catalogue::loadPhones(folder, catalogue::joinPath(m_appDir, QStringLiteral("Price.csv")),
                          Phones, LoadThreads);
}

const TPhone *TdmData::FindPhone(const QByteArray &modelName) const
{
    // Without the leading :: the name would find this member, which hides the free function.
    return ::FindPhone(modelName, Phones);
}
