/*
 * Defines the section and key names of the window-layout file and the lock that guards it.
 * WindowSection and WindowNumber are inverses for numbers from 1 up, so a change to one needs the
 * same change in the other.
 */
#include "app/base/LayoutFile.h"

#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"

namespace layout {
namespace {

const QByteArray &WindowPrefix()
{
    static const QByteArray prefix = text::cp("окна_");
    return prefix;
}

} // namespace

const QByteArray &CountSection()
{
    static const QByteArray name = text::cp("окна");
    return name;
}

const QByteArray &CountKey()
{
    static const QByteArray name = text::cp("кол-во");
    return name;
}

const QByteArray &TypeKey()
{
    static const QByteArray name = text::cp("тип");
    return name;
}

QByteArray WindowSection(int number)
{
    return WindowPrefix() + QByteArray::number(number);
}

std::optional<int> WindowNumber(const QByteArray &section)
{
    const qsizetype prefixLength = WindowPrefix().size();
    if (!text::equalsIgnoreCase(section.left(prefixLength), WindowPrefix()))
        return std::nullopt;
    const QByteArray digits = section.mid(prefixLength);
    // Refusing a leading zero gives each number one spelling and rules out 0: "окна_12" yields 12,
    // while "окна_012" and "окна_0" yield nothing.
    if (digits.isEmpty() || digits.startsWith('0'))
        return std::nullopt;
    // toInt alone would also accept a sign or surrounding spaces. It is still needed below to
    // reject digits too large for an int, such as 3000000000.
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::unique_ptr<QLockFile> LockFile(const QString &fileName, std::chrono::milliseconds wait)
{
    auto lock = std::make_unique<QLockFile>(fileName + QStringLiteral(".lock"));
    // Only a lock still held elsewhere after the wait throws. On other errors, such as a folder
    // that cannot be written to, the object is returned without holding the lock. Destroying the
    // QLockFile releases it, so the caller must keep the pointer for as long as it works on the
    // file.
    if (!lock->tryLock(wait) && lock->error() == QLockFile::LockFailedError)
        throw AppError(QStringLiteral("Unable to write to %1").arg(fileName));
    return lock;
}

} // namespace layout
