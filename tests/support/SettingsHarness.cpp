/*
 * Builds a main window over a temporary folder and lets tests write INI files there and read grids
 * and sections back. Text goes in through cp() as 1251 bytes and comes out through screenTexts(),
 * so tests state their expectations as ordinary strings.
 */
#include "tests/support/SettingsHarness.h"

#include "toolkit/text/Text.h"

#include <QFile>
#include <QTest>

ConfigProgram::ConfigProgram()
{
    QVERIFY(folder.isValid());
    form = std::make_unique<TMainForm>(folder.filePath(QStringLiteral("kantelion")));
}

void ConfigProgram::write(const QString &name, const QString &content) const
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Expects lines that end in a bare LF: "a\nb" becomes "a\r\nb", but a CR LF already in the
    // text would turn into CR CR LF.
    file.write(cp(content).replace("\n", "\r\n"));
}

TfmConfig *ConfigProgram::openShown() const
{
    form->show();
    form->activateWindow();
    TfmConfig *window = open();
    window->PageControl1->setCurrentWidget(window->TabSheet3);
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the main window did not become active");
    QCoreApplication::processEvents();
    return window;
}

QByteArray cp(const QString &screen)
{
    return text::fromScreen(screen);
}

QStringList screenTexts(const QList<QByteArray> &texts)
{
    QStringList screen;
    for (const QByteArray &t : texts)
        screen.append(text::toScreen(t));
    return screen;
}

QStringList entryRows(const TStringGrid &grid, int from, int to)
{
    QStringList rows;
    // Header rows are skipped. Both column bounds are included: from 1 to 3 takes 3 - 1 + 1 = 3
    // cells.
    for (int row = grid.fixedRows(); row < grid.rowCount(); ++row)
        rows.append(screenTexts(grid.rowTexts(row).mid(from, to - from + 1)).join(u'|'));
    return rows;
}

QStringList sectionValues(const TIniFile &file, const char *section)
{
    return screenTexts(file.ReadSectionValues(section));
}

void fillRow(TStringGrid &grid, int row, const QStringList &cells)
{
    for (int col = 0; col < cells.size(); ++col)
        grid.setCell(col, row, cp(cells[col]));
}
