#pragma once

// A program folder of its own with the main window over it, for the settings window's tests, and
// what those tests read back from the window's grids and files.

#include "app/MAIN.h"
#include "ini/IniFiles.h"
#include "settings/fConfig.h"
#include "toolkit/TStringGrid.h"

#include <QTemporaryDir>
#include <memory>

inline const QString ParserFile = QStringLiteral("parser_2.ini");
inline const QString ReplacementFile = QStringLiteral("config_pole.ini");

class ConfigProgram {
public:
    ConfigProgram();

    QString path(const QString &name) const { return folder.filePath(name); }

    // Writes an INI text given in UTF-8, lines ended by CR LF, as 1251 bytes.
    void write(const QString &name, const QString &content) const;

    TfmConfig *open() const { return TMDIChild::Create<TfmConfig>(*form); }

    // Opens the window as the user sees it, laid out in the shown frame.
    TfmConfig *openShown() const;

    TIniFile ini(const QString &name) const { return TIniFile(path(name)); }

    QTemporaryDir folder;
    std::unique_ptr<TMainForm> form;
};

// 1251 bytes of a screen text.
QByteArray cp(const QString &screen);
QStringList screenTexts(const QList<QByteArray> &texts);
// The entry rows of a grid from column `from` to column `to`, each row's cells joined by "|".
QStringList entryRows(const TStringGrid &grid, int from, int to);
// The keys of a section in file order, each with "=" and its value.
QStringList sectionValues(const TIniFile &file, const char *section);
void fillRow(TStringGrid &grid, int row, const QStringList &cells);
