// Page "TabSheet4": the file search and the replacement over the files it found.

#include "settings/FileTools.h"
#include "settings/fConfig.h"
#include "toolkit/Error.h"
#include "toolkit/Text.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

constexpr int ShownSkippedNames = 20;

// Tells which names the list leaves out; the found ones are listed already.
[[noreturn]] void reportSkipped(const QStringList &skipped)
{
    QStringList shown = skipped.mid(0, ShownSkippedNames);
    if (skipped.size() > ShownSkippedNames)
        shown.append(QStringLiteral("… и ещё %1").arg(skipped.size() - ShownSkippedNames));
    throw AppError(QStringLiteral("Не вошли в список имена, которые нельзя записать одной "
                                  "строкой (с переводом строки или не в кодировке UTF-8), %1; "
                                  "папки из них не просмотрены:\n%2")
                       .arg(skipped.size())
                       .arg(shown.join(u'\n')));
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
    const filetools::FoundFiles files = filetools::FindFiles(Folder, Mask);
    if (!files.found.isEmpty())
        Memo1->appendPlainText(files.found.join(u'\n'));
    if (!files.skipped.isEmpty())
        reportSkipped(files.skipped);
}

void TfmConfig::Button8Click()
{
    const WaitCursor waiting;
    for (const QString &line : filetools::ListLines(Memo1->document()->toRawText()))
        ReplaceInFile(line, text::fromScreen(Edit3->text()), text::fromScreen(Edit4->text()));
}

void TfmConfig::ReplaceInFile(const QString &FileName, const QByteArray &Searched,
                              const QByteArray &Replacement)
{
    filetools::ReplaceInFile(FileName, Searched, Replacement);
}
