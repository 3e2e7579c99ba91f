// Page "Общие": the sections [Config] and [Files] of parser_2.ini.

#include "ini/IniFiles.h"
#include "settings/EntryCount.h"
#include "settings/fConfig.h"
#include "toolkit/text/Text.h"

namespace {

const QByteArray ConfigSection = "Config";
const QByteArray FilesSection = "Files";

QByteArray fileEntryKey(int k)
{
    return "File_" + QByteArray::number(k);
}

} // namespace

void TfmConfig::acRefresh_1Execute()
{
    LoadParserSettings(AppFile(QStringLiteral("parser_2.ini")));
}

void TfmConfig::acSave_1Execute()
{
    SaveParserSettings(AppFile(QStringLiteral("parser_2.ini")));
}

void TfmConfig::LoadParserSettings(const QString &FileName)
{
    const TIniFile file(FileName);
    // One load is one reading of the file: its state is taken once for all its keys.
    file.ReadTogether([&] {
        SpinEdit1->setValue(file.ReadInteger(ConfigSection, "MaxD", 4));
        // The list has no limit of its own: the file's lines bound it.
        const int count = EntryCount(FileName, file.ReadInteger(FilesSection, "Count", 0), 0);
        RadioGroup1->ClearItems();
        RadioGroup1->AddItem(text::cp("Выбор вручную"));
        for (int k = 1; k <= count; ++k)
            RadioGroup1->AddItem(file.ReadString(FilesSection, fileEntryKey(k), {}));
        RadioGroup1->SetItemIndex(file.ReadInteger(FilesSection, "Default", 0));
    });
}

void TfmConfig::SaveParserSettings(const QString &FileName)
{
    TIniFile file(FileName);
    file.Batch([&] {
        file.WriteInteger(ConfigSection, "MaxD", SpinEdit1->Value());
        file.WriteInteger(FilesSection, "Count", RadioGroup1->ItemCount() - 1);
        file.WriteInteger(FilesSection, "Default", RadioGroup1->ItemIndex());
        for (int k = 1; k < RadioGroup1->ItemCount(); ++k)
            file.WriteString(FilesSection, fileEntryKey(k), RadioGroup1->Item(k));
    });
}
