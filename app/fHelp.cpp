/*
 * Builds the help window: a fixed list of text lines, joined into one read-only text field that
 * fills the client area given by TMDIChild. The text is set once in the constructor, so later
 * changes to HelpLines do not reach an open window.
 */
#include "app/fHelp.h"

#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

// The constructor does not set this; the code that creates the window has to.
TfmHelp *fmHelp = nullptr;

namespace {

// Two spaces, the key, the given run of spaces and what the key does.
QString keyLine(const QString &key, int spaces, const QString &description)
{
    // The space count is chosen per key and does not line the descriptions up by character: after
    // F1 the text starts at column 2 + 2 + 25 = 29, after CTRL+F3 at 2 + 7 + 14 = 23.
    return QString(2, u' ') + key + QString(spaces, u' ') + description;
}

} // namespace

QStringList TfmHelp::HelpLines()
{
    return {
        QStringLiteral("Кантелион - это каталог мобильных телефонов с быстрым поиском, фильтром, "),
        QStringLiteral("возможностью распечатки выбранных аппаратов или полного списка."),
        QString(),
        QString(),
        QStringLiteral("    Управление"),
        QString(),
        keyLine(QStringLiteral("CTRL+ENTER"), 5, QStringLiteral("добавить аппарат к сравнению")),
        keyLine(QStringLiteral("CTRL+DEL"), 10, QStringLiteral("убрать аппарат")),
        keyLine(QStringLiteral("SHIFT+ENTER"), 4,
                QStringLiteral("переход между списком телефонов и таблицей")),
        QStringLiteral(" "),
        keyLine(QStringLiteral("F1"), 25, QStringLiteral("вызов справки")),
        keyLine(QStringLiteral("F3"), 25, QStringLiteral("поиск")),
        keyLine(QStringLiteral("CTRL+F3"), 14, QStringLiteral("перейти к полю ввода для поиска")),
        QString(),
        keyLine(QStringLiteral("F5"), 25, QStringLiteral("перейти к списку телефонов")),
        keyLine(QStringLiteral("F6"), 25, QStringLiteral("перейти к фильтру")),
        keyLine(QStringLiteral("F7"), 25, QStringLiteral("перейти к выбору видимости полей")),
        keyLine(QStringLiteral("F8"), 25, QStringLiteral("перейти к таблице ")),
        QStringLiteral(" "),
        keyLine(QStringLiteral("F12"), 23, QStringLiteral("изменение вида")),
    };
}

TfmHelp::TfmHelp(TWindowHost &owner)
    : TMDIChild(owner)
    , RichEdit1(new QTextEdit(ClientArea()))
{
    setObjectName(QStringLiteral("fmHelp"));
    setWindowTitle(QStringLiteral("Справка"));
    resize(480, 360);
    ToolBar1->hide();

    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setPlainText(HelpLines().join(u'\n'));
    QPalette colours = RichEdit1->palette();
    // Base is the field's background; the button colour makes it look like part of the window, not
    // an input field.
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    RichEdit1->setPalette(colours);

    auto *fill = new QVBoxLayout(ClientArea());
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(RichEdit1);
}

TfmHelp::~TfmHelp()
{
    // Another help window's pointer stays untouched when this one is not the registered one.
    if (fmHelp == this)
        fmHelp = nullptr;
}
