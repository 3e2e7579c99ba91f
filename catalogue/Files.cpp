#include "catalogue/Files.h"

#include "toolkit/Error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace catalogue {
namespace {

AppError fileError(const char *what, const QString &path, const QString &reason)
{
    return AppError(QStringLiteral("%1 \"%2\". %3")
                        .arg(QLatin1String(what), QDir::toNativeSeparators(path), reason));
}

} // namespace

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + name;
    return folder + u'/' + name;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileError("Cannot open file", path, file.errorString());
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw fileError("Cannot read file", path, file.errorString());
    return content;
}

void overwriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw fileError("Cannot create file", path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw fileError("Cannot write file", path, file.errorString());
}

void saveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw fileError("File access denied:", path, file.errorString());
}

} // namespace catalogue
