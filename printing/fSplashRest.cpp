#include "printing/fSplashRest.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

constexpr int BarLeft = 8;
constexpr int BarWidth = 329;
constexpr int BarHeight = 25;
// What the bars leave free across the window, kept when it is resized.
constexpr int BarSpare = TfmSplashRest::ClientWidth - BarWidth;

QProgressBar *newBar(QWidget *parent, const QString &name, int top)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setGeometry(BarLeft, top, BarWidth, BarHeight);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

} // namespace

TfmSplashRest::TfmSplashRest(TWindowHost &owner)
    : TMDIChild(owner)
    , pb1(newBar(this, QStringLiteral("pb1"), 24))
    , pb2(newBar(this, QStringLiteral("pb2"), 64))
{
    setObjectName(QStringLiteral("fmSplashRest"));
    setWindowTitle(QStringLiteral("Идет подготовка к печати....."));
    // A tool window that stays on top, with a caption but no system buttons.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    // The print action that shows the window owns it and frees it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ToolBar1->hide();
    StatusBar1->hide();
    ClientArea()->hide();
    setFixedSize(ClientWidth, ClientHeight);
}

void TfmSplashRest::ShowPainted()
{
    CentreOnOwner();
    hide();
    show();
    QApplication::processEvents();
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
