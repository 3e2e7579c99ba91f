#include "toolkit/Guard.h"

#include "toolkit/Error.h"
#include "toolkit/Seams.h"

#include <QSet>
#include <new>

namespace guard {
namespace {

QString currentErrorMessage()
{
    try {
        throw;
    } catch (const AppError &error) {
        return error.message();
    } catch (const std::bad_alloc &) {
        return outOfMemoryMessage();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

void showAfterPaint(const QString &message)
{
    static QSet<QString> shown;
    if (shown.contains(message))
        return;
    shown.insert(message);
    // Queued, the call waits until control is back in the event loop; the lambda keeps its own
    // copy of the message until then.
    QMetaObject::invokeMethod(
        qApp, [message] { seams::errorDisplay().showError(message); }, Qt::QueuedConnection);
}

} // namespace

void showCurrentError() noexcept
{
    seams::errorDisplay().showError(currentErrorMessage());
}

bool run(const std::function<void()> &handler, Show when) noexcept
{
    try {
        handler();
        return true;
    } catch (const std::exception &) {
        if (when == Show::AfterPaint)
            showAfterPaint(currentErrorMessage());
        else
            showCurrentError();
        return false;
    }
}

} // namespace guard

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &) {
        guard::showCurrentError();
        return false;
    }
}
