// Which fields the comparison table shows, and the field sets kept in the folder "config".

#include "listwindow/flist.h"

#include "ini/IniFiles.h"
#include "listwindow/CheckList.h"
#include "listwindow/parts/ListTexts.h"
#include "toolkit/Seams.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <algorithm>

namespace {

const QByteArray FieldSetSection = "main";
const QByteArray FieldSetKey = "filter";
const QByteArray FieldSetEnding = ".txt";

// A field-set name names a file of the folder "config" and nothing else.
bool namesFileInFolder(const QByteArray &name)
{
    return !name.contains('/') && !name.contains('\\');
}

QString fieldSetPath(const QString &appDir, const QByteArray &fileName)
{
    return appDir + QStringLiteral("config/") + text::toScreen(fileName);
}

// The names of the folder's entries that end in ".txt" in any letter case, in ascending order of
// their upper-case form (the order a Windows folder lists them in).
QStringList textFileNames(const QString &folder)
{
    QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.removeIf([](const QString &name) {
        return !name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
    });
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.toUpper() < b.toUpper(); });
    return names;
}

} // namespace

void TfmList::FillFieldSetBox(const QString &folder)
{
    const listtext::Texts &words = listtext::texts();
    ComboBox1->clear();
    ComboBox1->addItem(text::toScreen(words.allFields));
    for (const QString &fileName : textFileNames(folder)) {
        const QByteArray name = text::fromScreen(fileName.chopped(4));
        if (!text::trimmed(name).isEmpty())
            ComboBox1->addItem(text::toScreen(name));
    }
    ComboBox1->addItem(text::toScreen(words.saveAs));
    ComboBox1->setCurrentIndex(-1);
}

void TfmList::ApplyFieldSet(const QByteArray &fileName)
{
    QByteArray filter;
    if (namesFileInFolder(fileName)) {
        const TMemIniFile file(fieldSetPath(AppDir(), fileName));
        filter = file.ReadString(FieldSetSection, FieldSetKey, {});
    }
    clb1->uncheckAll();
    for (const QByteArray &piece : filter.split('#')) {
        if (piece.isEmpty())
            continue;
        if (const int index = clb1->indexOf(piece); index >= 0)
            clb1->setChecked(index, true);
    }
}

void TfmList::clb1ClickCheck()
{
    CheckBox1->setChecked(true);
    RebuildTable();
    ComboBox1->setEditText(text::toScreen(listtext::texts().custom));
}

void TfmList::ComboBox1Change()
{
    const listtext::Texts &words = listtext::texts();
    const QByteArray chosen = text::fromScreen(ComboBox1->currentText());
    CheckBox1->setChecked(true);
    if (chosen == words.allFields) {
        CheckBox1->setChecked(false);
        RebuildTable();
        return;
    }
    if (chosen != words.saveAs) {
        ApplyFieldSet(chosen + FieldSetEnding);
        RebuildTable();
        return;
    }
    const std::optional<QString> answer = seams::dialogs().inputText(
        this, QStringLiteral("Сохранение набора полей"), QStringLiteral("Введите название"), {});
    if (!answer)
        return;
    const QByteArray name = text::fromScreen(*answer);
    SaveFieldSet(name);
    ComboBox1->addItem(text::toScreen(name));
    ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
    RebuildTable();
}

void TfmList::ComboBox1Typed()
{
    // A typed text that equals an entry makes that entry the current one, as a pick would:
    // otherwise the box would take the text for a pick of its own when it loses the focus and
    // report the same change a second time.
    if (const int entry = ComboBox1->findText(ComboBox1->currentText()); entry >= 0) {
        const int cursor = ComboBox1->lineEdit()->cursorPosition();
        ComboBox1->setCurrentIndex(entry);
        ComboBox1->lineEdit()->setCursorPosition(cursor);
    }
    ComboBox1Change();
}

void TfmList::SaveFieldSet(const QByteArray &name)
{
    if (!namesFileInFolder(name) || name == "..")
        throw AppError(QStringLiteral("Набор полей не сохранен: название \"%1\" содержит \"/\" "
                                      "или \"\\\" либо равно \"..\". Введите название без них.")
                           .arg(text::toScreen(name)));
    QByteArray filter;
    for (const QByteArray &field : clb1->checkedTexts())
        filter += field + '#';
    TMemIniFile file(fieldSetPath(AppDir(), name + FieldSetEnding));
    file.WriteString(FieldSetSection, FieldSetKey, filter);
    file.UpdateFile();
}
