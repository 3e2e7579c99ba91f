#include "toolkit/Guard.h"

#include "toolkit/Error.h"
#include "toolkit/Seams.h"

namespace guard {

void showCurrentError() noexcept
{
    try {
        throw;
    } catch (const AppError &error) {
        seams::errorDisplay().showError(error.message());
    } catch (const std::exception &error) {
        seams::errorDisplay().showError(QString::fromUtf8(error.what()));
    }
}

bool run(const std::function<void()> &handler) noexcept
{
    try {
        handler();
        return true;
    } catch (const std::exception &) {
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
