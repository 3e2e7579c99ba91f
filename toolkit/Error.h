#pragma once

#include <QString>
#include <stdexcept>

// The one error type the program raises. It carries the message the user sees in the error
// display; handlers let it escape to the guard that shows it.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// What the user is told when the memory ran out in the middle of the work; every handler's
// std::bad_alloc and every failed allocation seen by the code itself say this.
inline QString outOfMemoryMessage()
{
    return QStringLiteral("Недостаточно памяти для завершения операции.");
}
