#include "printing/fSplashRest.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>

namespace {

// The caption fills the strip above the first bar.
constexpr int CaptionHeight = 19;
constexpr int CaptionMargin = 6;
constexpr int BarLeft = 8;
constexpr int BarWidth = 329;
constexpr int BarHeight = 25;
// What the bars leave free across the window, kept when it is resized.
constexpr int BarSpare = TfmSplashRest::ClientWidth - BarWidth;

// The bar counts what it shows, format "Лист %v из %m", so that a long run is seen to move on.
QProgressBar *newBar(QWidget *parent, const QString &name, int top, const QString &format)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setGeometry(BarLeft, top, BarWidth, BarHeight);
    bar->setFormat(format);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

} // namespace

TfmSplashRest::TfmSplashRest(TWindowHost &owner)
    : TMDIChild(owner)
    , pb1(newBar(this, QStringLiteral("pb1"), 24, QStringLiteral("Аппарат %v из %m")))
    , pb2(newBar(this, QStringLiteral("pb2"), 64, QStringLiteral("Лист %v из %m")))
{
    setObjectName(QStringLiteral("fmSplashRest"));
    setWindowTitle(QStringLiteral("Идет подготовка к печати....."));
    // A tool window of the main window: it stays above the main window, while the preview and
    // its dialogs, shown during the print, come above it (kept above everything it would hide
    // them and could not be moved away). Window managers give a titled window their system
    // buttons whatever it asks, so it has no frame of theirs: it draws its caption and border
    // itself, in the strip above the bars. Showing it leaves the main window active, the parent
    // of the preview.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The print action that shows the window owns it and frees it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ToolBar1->hide();
    StatusBar1->hide();
    ClientArea()->hide();
    setFixedSize(ClientWidth, ClientHeight);
    // The joining bar counts sheets only once the joining has begun; before, its maximum is
    // the number of models.
    pb2->setTextVisible(false);
    connect(pb2, &QProgressBar::valueChanged, pb2,
            [this](int value) { pb2->setTextVisible(value > 0); });
}

void TfmSplashRest::ShowPainted()
{
    CentreOnOwner();
    hide();
    show();
    QApplication::processEvents();
}

void TfmSplashRest::paintEvent(QPaintEvent *event)
{
    TMDIChild::paintEvent(event);
    QPainter painter(this);
    const QRect caption = CaptionRect();
    painter.fillRect(caption, palette().color(QPalette::Highlight));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(caption.adjusted(CaptionMargin, 0, -CaptionMargin, 0),
                     Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The caption moves the window, as a window manager's would.
void TfmSplashRest::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && CaptionRect().contains(event->position().toPoint()) &&
        windowHandle())
        windowHandle()->startSystemMove();
    TMDIChild::mousePressEvent(event);
}

QRect TfmSplashRest::CaptionRect() const
{
    return QRect(1, 1, width() - 2, CaptionHeight);
}

void TfmSplashRest::resizeEvent(QResizeEvent *event)
{
    TMDIChild::resizeEvent(event);
    // The bars keep their distance from both sides.
    for (QProgressBar *bar : {pb1, pb2})
        bar->resize(width() - BarSpare, bar->height());
}

void TfmSplashRest::closeEvent(QCloseEvent *event)
{
    // The window goes when the print ends, not before.
    event->ignore();
}

void TfmSplashRest::CentreOnOwner()
{
    const QRect frame = Owner().MdiArea()->window()->frameGeometry();
    QRect placed(QPoint(), size());
    placed.moveCenter(frame.center());
    move(placed.topLeft());
}
