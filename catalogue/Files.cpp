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
    // Written over in place and cut to length afterwards rather than emptied first: ext4 sends a
    // file that was truncated to zero to the disk when it is closed, which made every scratch
    // write of the loader wait for the disk.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw fileError("Cannot create file", path, file.errorString());
    if (file.write(bytes) != bytes.size() ||
        (file.size() > bytes.size() && !file.resize(bytes.size())) || !file.flush())
        throw fileError("Cannot write file", path, file.errorString());
}

void saveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw fileError("File access denied:", path, file.errorString());
}

} // namespace catalogue
