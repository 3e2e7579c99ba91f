// Page "TabSheet4": the file search and the replacement over the files it found.

#include "settings/FileTools.h"
#include "settings/fConfig.h"
#include "toolkit/text/Text.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The lines of a text box; a line break at the very end opens no line of its own.
QStringList memoLines(const QPlainTextEdit &memo)
{
    QStringList lines = memo.toPlainText().split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

void TfmConfig::Button10Click()
{
    Edit1->setText(AppFile(QStringLiteral("data/")));
}

void TfmConfig::Button9Click()
{
    Memo1->clear();
    FindFiles(Edit1->text(), Edit2->text());
}

void TfmConfig::FindFiles(const QString &Folder, const QString &Mask)
{
    const WaitCursor waiting;
    const QStringList found = filetools::FindFiles(Folder, Mask);
    if (!found.isEmpty())
        Memo1->appendPlainText(found.join(u'\n'));
}

void TfmConfig::Button8Click()
{
    const WaitCursor waiting;
    for (const QString &line : memoLines(*Memo1))
        ReplaceInFile(line, text::fromScreen(Edit3->text()), text::fromScreen(Edit4->text()));
}

void TfmConfig::ReplaceInFile(const QString &FileName, const QByteArray &Searched,
                              const QByteArray &Replacement)
{
    filetools::ReplaceInFile(FileName, Searched, Replacement);
}
