#include "tests/support/ListActions.h"

#include "catalogue/PhotoCache.h"
#include "ini/IniFiles.h"
#include "listwindow/CheckList.h"
#include "tests/support/GridActions.h"
#include "toolkit/text/Text.h"

#include <QComboBox>
#include <QTest>

using namespace Qt::StringLiterals;

const QList<std::pair<QString, QStringList>> FourFields{
    {u"Фото"_s, {}}, {u"A"_s, {}}, {u"B"_s, {}}, {u"C"_s, {}}};

QList<SamplePhone> named(const QStringList &names)
{
    QList<SamplePhone> phones;
    for (const QString &name : names)
        phones.append({name, {}, {}});
    return phones;
}

void selectModel(TfmList &window, const QString &name)
{
    for (int row = 1; row < window.sgList->rowCount(); ++row) {
        if (window.sgList->cell(1, row) == text::fromScreen(name)) {
            window.sgList->setRow(row);
            return;
        }
    }
    QFAIL(qPrintable(u"no list row holds "_s + name));
}

void compare(TfmList &window, const QString &current, const QStringList &chosen)
{
    selectModel(window, current);
    for (const QString &name : chosen)
        window.AddChosenModels(text::fromScreen(name));
}

QStringList listNames(const TfmList &window)
{
    QStringList names;
    for (int row = 1; row < window.sgList->rowCount(); ++row)
        names.append(text::toScreen(window.sgList->cell(1, row)));
    return names;
}

QStringList tableModels(const TfmList &window)
{
    return rowTexts(*window.sgPhone, 0).mid(1);
}

QStringList chosenModels(const TfmList &window)
{
    return tableModels(window).mid(1);
}

QStringList shownFields(const TfmList &window)
{
    return colTexts(*window.sgPhone, 0).mid(1);
}

QStringList checkedTexts(const TCheckListBox &list)
{
    QStringList texts;
    for (const QByteArray &checked : list.checkedTexts())
        texts.append(text::toScreen(checked));
    return texts;
}

QImage grabGrid(TStringGrid &grid)
{
    grid.viewport()->grab();
    PhotoCache::instance().waitForPrefetch();
    return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void toggle(TCheckListBox &list, int index)
{
    list.setFocus();
    list.setCurrentRow(index);
    QTest::keyClick(&list, Qt::Key_Space);
}

void toggle(TCheckListBox &list, const QString &text)
{
    const int index = list.indexOf(text::fromScreen(text));
    QVERIFY2(index >= 0, qPrintable(text));
    toggle(list, index);
}

void choose(QComboBox &box, const QString &entry)
{
    const int index = box.findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    box.setCurrentIndex(index);
    Q_EMIT box.activated(index);
    Q_EMIT box.textActivated(entry);
}

QString layoutValue(const ListHarness &program, const QString &key)
{
    const TIniFile ini(program.appDir() + u"config_all.ini"_s);
    return text::toScreen(ini.ReadString(text::cp("окна_1"), text::fromScreen(key), "(missing)"));
}

QString iniValue(const ListHarness &program, const QString &file, const QString &section,
                 const QString &key)
{
    const TIniFile ini(program.appDir() + file);
    return text::toScreen(
        ini.ReadString(text::fromScreen(section), text::fromScreen(key), "(missing)"));
}
