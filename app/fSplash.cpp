/*
 * Builds a small frameless window from a picture with text labels on top, and forces it onto the
 * screen before the event loop runs. The constructor does all the layout by fixed pixel positions;
 * ShowAtOnce then shows the window and pumps events until it is visible.
 */
#include "app/fSplash.h"

#include "app/Sites.h"
#include "catalogue/Photo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWindow>

// main deletes this after the message loop, so code that frees the window earlier must set it to
// null.
TfmSplash *fmSplash = nullptr;

namespace {

// The splash picture, a JPEG made by the build (splashgen).
QPixmap splashPicture()
{
    QFile file(QStringLiteral(":/app/splash.jpg"));
    // On failure the null pixmap leaves the white background with the labels on it.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    TJpegPhoto photo;
    if (!photo.loadFromBytes(file.readAll()))
        return {};
    return QPixmap::fromImage(photo.image());
}

QLabel *placedLabel(QWidget *parent, const QString &name, int left, int top, const QString &text,
                    int pixelSize, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Times New Roman"));
    // A size in pixels keeps the text in step with the fixed window size, whatever the font
    // scaling.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(colours);
    label->move(left, top);
    // No layout manages the labels, so each must take its size from its text here.
    label->adjustSize();
    return label;
}

} // namespace

TfmSplash::TfmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    , Image1(new QLabel(this))
{
    setObjectName(QStringLiteral("fmSplash"));
    setFixedSize(315, 144);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    // Image1 is created before the labels, so they are stacked above the picture.
    Image1->setPixmap(splashPicture());

    Label1 =
        placedLabel(this, QStringLiteral("Label1"), 6, 0, QStringLiteral("Кантелион"), 27, true);
    Label2 = placedLabel(this, QStringLiteral("Label2"), 200, 8, QStringLiteral("версия 0.03"), 19,
                         false);
    Label3 = placedLabel(this, QStringLiteral("Label3"), 8, 40,
                         QStringLiteral("краткий каталог мобильных телефонов"), 16, true);
    Label6 = placedLabel(this, QStringLiteral("Label6"), 6, 120,
                         site::ContactAddress + QString(15, u' ') + site::ContactEmail, 16, true);

    // Needs the final size set above: rect().center() is (157, 71), so a 1920x1040 area at the
    // origin puts the window at (802, 448).
    move(screen()->availableGeometry().center() - rect().center());
}

void TfmSplash::ShowAtOnce()
{
    show();
    raise();
    // The window system maps the window a moment later; wait for that (a second at most), since
    // the start-up that follows keeps the event loop busy.
    QElapsedTimer waited;
    waited.start();
    // windowHandle() is null until show() has created the native window.
    while (!windowHandle()->isExposed() && waited.elapsed() < 1000) {
        // User input stays queued for later.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
