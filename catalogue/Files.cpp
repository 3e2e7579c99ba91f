/*
 * Turns the failures that the file layer returns as values into AppError exceptions, so a caller
 * gets either a result or a throw.
 */
#include "catalogue/Files.h"

#include "toolkit/text/Error.h"
#include "toolkit/text/Files.h"

#include <QDir>

namespace catalogue {
namespace {

AppError fileError(const char *what, const QString &path, const QString &reason)
{
    // One arg call fills all three places in a single pass, so a path holding "%3" is not expanded
    // again.
    return AppError(QStringLiteral("%1 \"%2\". %3")
                        .arg(QLatin1String(what), QDir::toNativeSeparators(path), reason));
}

} // namespace

QString joinPath(const QString &folder, const QString &name)
{
    // An empty folder gives the bare name: a separator in front would make it a path from the
    // root.
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + name;
    return folder + u'/' + name;
}

QByteArray readFile(const QString &path)
{
    files::ReadResult read = files::readWholeFile(path);
    if (read.failure)
        throw fileError("Cannot open file", path, read.failure->reason);
    // A member of a local is not moved on return by itself, so without std::move it would be
    // copied.
    return std::move(read.content);
}

void writeScratchFile(const QString &path, QByteArrayView bytes)
{
    if (const auto failure = files::replaceFile(path, bytes, files::Durability::Scratch))
        throw fileError("Cannot create file", path, failure->reason);
}

void saveFile(const QString &path, const QByteArray &bytes)
{
    if (const auto failure = files::replaceFile(path, bytes))
        throw fileError("File access denied:", path, failure->reason);
}

} // namespace catalogue
