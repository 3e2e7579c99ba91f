/*
 * Fills a read-only text pane with the program's key list and draws the descriptions in one column
 * whatever the font. HelpLines builds the text, ShowHelpText puts it into RichEdit1, and
 * LineUpDescriptions then widens or narrows the spaces after each key. The constructor runs this
 * once and changeEvent runs it again after a font change, since the measured widths hold for one
 * font only. The pattern in LineUpDescriptions has to go on matching the lines that keyLine makes.
 */
#include "app/fHelp.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

TfmHelp *fmHelp = nullptr;

namespace {

// Two spaces, the key, the given run of spaces and what the key does.
QString keyLine(const QString &key, int spaces, const QString &description)
{
    // F1 with 25 spaces has its description start at character 29 (2 + 2 + 25). LineUpDescriptions
    // recognises the line only if the key has no space in it and at least one space follows it.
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
        QStringLiteral(" "),
        keyLine(QStringLiteral("F9"), 25, QStringLiteral("отметить различия")),
        keyLine(QStringLiteral("SHIFT+F9"), 19, QStringLiteral("показать только различия")),
        keyLine(QStringLiteral("CTRL+C"), 21, QStringLiteral("копировать выделенное")),
        keyLine(QStringLiteral("F11"), 24, QStringLiteral("упорядочить по текущей строке")),
        keyLine(QStringLiteral("CTRL+G"), 21, QStringLiteral("график текущей строки")),
        keyLine(QStringLiteral("CTRL+Z"), 21, QStringLiteral("отменить изменение сравнения")),
        keyLine(QStringLiteral("CTRL+Y"), 21, QStringLiteral("повторить изменение сравнения")),
        keyLine(QStringLiteral("CTRL+SHIFT+DEL"), 13, QStringLiteral("очистить сравнение")),
    };
}

void TfmHelp::ShowHelpText()
{
    // Replacing the text discards the spacing set for the previous font, so the text goes in first
    // and the runs are measured afresh.
    RichEdit1->setPlainText(HelpLines().join(u'\n'));
    LineUpDescriptions();
}

// The runs of spaces after the keys stay in the text, as many as they are; they are drawn as
// wide as it takes for every description to start at one place, right of the longest key.
void TfmHelp::LineUpDescriptions()
{
    // Matches key lines only: the heading starts with four spaces and the separating lines hold
    // one space or nothing, so none of them has a key right after two spaces. Group 1 is the key,
    // group 2 the spaces to be resized.
    static const QRegularExpression keyLinePattern(QStringLiteral("^  (\\S+)( +)\\S"));
    const QFontMetricsF metrics(RichEdit1->font());
    const qreal space = metrics.horizontalAdvance(u' ');
    QTextDocument *document = RichEdit1->document();
    qreal column = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QRegularExpressionMatch match = keyLinePattern.match(block.text());
        if (match.hasMatch())
            column = std::max(column,
                              metrics.horizontalAdvance(QStringLiteral("  ") + match.captured(1)));
    }
    // Two spaces' width stays free after the widest key, so every gap computed below is greater
    // than zero.
    column += 2 * space;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QRegularExpressionMatch match = keyLinePattern.match(block.text());
        if (!match.hasMatch())
            continue;
        const qreal gap =
            column - metrics.horizontalAdvance(QStringLiteral("  ") + match.captured(1));
        const qsizetype spaces = match.capturedLength(2);
        QTextCursor run(document);
        // Match offsets count from the start of the block, cursor positions from the start of the
        // document: for the F1 line in a block at 100, the run goes from 104 to 129.
        run.setPosition(block.position() + int(match.capturedStart(2)));
        run.setPosition(block.position() + int(match.capturedEnd(2)), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        QFont font = RichEdit1->font();
        // The spacing is added to each space, so n spaces take n * (space + spacing), which must
        // equal gap. With a space 4 wide, 5 spaces and a gap of 60, each gets 60 / 5 - 4 = 8 more;
        // 13 spaces in a gap of 8 get a negative value and are drawn closer together.
        font.setLetterSpacing(QFont::AbsoluteSpacing, gap / qreal(spaces) - space);
        format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
        run.mergeCharFormat(format);
    }
}

void TfmHelp::changeEvent(QEvent *event)
{
    TMDIChild::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        ShowHelpText();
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
    RichEdit1->setAccessibleName(QStringLiteral("Справка"));
    ShowHelpText();
    QPalette colours = RichEdit1->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    RichEdit1->setPalette(colours);

    auto *fill = new QVBoxLayout(ClientArea());
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(RichEdit1);
}

TfmHelp::~TfmHelp()
{
    // Destroying an instance that fmHelp does not point to leaves the pointer as it is.
    if (fmHelp == this)
        fmHelp = nullptr;
}
