/*
 * Builds the fixed-size about dialog in code and answers its clicks. The constructor sets the font
 * and colour, places the labels by pixel position on a sunken panel, then connects them. A click
 * on one of the clickable labels opens a web address through seams, and the pointer entering or
 * leaving it switches its colour between red and black.
 */
#include "app/ABOUT.h"

#include "app/ClickLabel.h"
#include "app/Sites.h"
#include "toolkit/Guard.h"
#include "toolkit/Seams.h"

#include <QFrame>
#include <QPushButton>
#include <QUrl>

TAboutBox *AboutBox = nullptr;

namespace {

// Changes the text colour alone: the palette is copied, one role replaced and the copy set back,
// so the other colours stay. Set on the dialog, the colour also reaches child widgets that set
// none of their own.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    widget->setPalette(colours);
}

// Makes a QLabel unless the caller names another class with the same (text, parent) constructor.
// No layout manages these labels, so adjustSize() is what fits each one to its text. It measures
// once, with the font in force at that moment.
template <class Label = QLabel>
Label *placedLabel(QWidget *parent, const QString &name, int left, int top, const QString &text)
{
    auto *label = new Label(text, parent);
    label->setObjectName(name);
    // The site strings are shown as they are, even if one looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , Panel1(new QFrame(this))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе..."));
    setFixedSize(266, 198);
    QFont dialogFont;
    dialogFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                            QStringLiteral("Arial")});
    dialogFont.setPixelSize(11);
    // The faces that stand in for MS Sans Serif run wider; narrowed a little, the texts fit the
    // box as they were laid out.
    dialogFont.setStretch(92);
    // Must come before the labels are made, since they size themselves by the font they inherit.
    setFont(dialogFont);
    setTextColour(this, Qt::black);

    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(0, 0, 266, 174);

    ProductName =
        placedLabel(Panel1, QStringLiteral("ProductName"), 26, 8, QStringLiteral("КАНТЕЛИОН"));
    Version = placedLabel(Panel1, QStringLiteral("Version"), 169, 8, QStringLiteral("версия 0.03"));
    Label2 = placedLabel(Panel1, QStringLiteral("Label2"), 26, 24,
                         QStringLiteral("краткий каталог мобильных телефонов"));
    Label4 = placedLabel<TClickLabel>(Panel1, QStringLiteral("Label4"), 8, 56,
                                      QStringLiteral("Вся информация взята с сайта:   ") +
                                          site::SourceAddress);
    Label3 = placedLabel<TClickLabel>(Panel1, QStringLiteral("Label3"), 8, 72,
                                      QStringLiteral("\"Информационно-аналитический сайт ") +
                                          site::SourceName + u'"');
    // This label starts red, unlike the other two. The first time the pointer leaves it, it turns
    // black and behaves as they do.
    setTextColour(Label3, Qt::red);
    Label1 = placedLabel(Panel1, QStringLiteral("Label1"), 7, 136,
                         QStringLiteral("Вопросы и предложения шлите на: ") + site::ContactEmail);
    Label5 = placedLabel<TClickLabel>(Panel1, QStringLiteral("Label5"), 8, 152,
                                      QStringLiteral("Новые версии смотрите на  ") +
                                          site::ContactAddress);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(0, 176, 265, 23);
    OKButton->setDefault(true);

    guard::connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    guard::connect(Label4, &TClickLabel::Click, this, &TAboutBox::Label4Click);
    // Label3 names the same site as Label4, so both share one handler.
    guard::connect(Label3, &TClickLabel::Click, this, &TAboutBox::Label4Click);
    guard::connect(Label5, &TClickLabel::Click, this, &TAboutBox::Label5Click);
    // The signals carry no sender, so each lambda captures its own label and hands it to the
    // shared colour handlers.
    for (TClickLabel *label : {Label3, Label4, Label5}) {
        guard::connect(label, &TClickLabel::MouseEnter, this,
                       [this, label] { Label4MouseEnter(label); });
        guard::connect(label, &TClickLabel::MouseLeave, this,
                       [this, label] { Label4MouseLeave(label); });
    }
}

void TAboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The box is reused, so the focus is put on OK at every showing and not once in the
    // constructor.
    OKButton->setFocus();
}

void TAboutBox::Label4Click()
{
    seams::openWebAddress(QUrl(site::SourceHomeUrl));
}

void TAboutBox::Label5Click()
{
    seams::openWebAddress(QUrl(site::ContactUrl));
}

void TAboutBox::Label4MouseEnter(QLabel *label)
{
    setTextColour(label, Qt::red);
}

void TAboutBox::Label4MouseLeave(QLabel *label)
{
    setTextColour(label, Qt::black);
}
