#pragma once

// File access of the catalogue, with errors that name the file and the system's reason. All of
// it goes through the file layer (toolkit/Files.h): pipes and devices are refused, whole files
// are replaced at once and never written through a link.

#include <QByteArray>
#include <QString>

namespace catalogue {

// folder followed by name, with one separator between them.
QString joinPath(const QString &folder, const QString &name);

// The whole content; raises AppError "Cannot open file "PATH". REASON" when the file cannot be
// opened or read or is no regular file.
QByteArray readFile(const QString &path);

// Replaces the scratch file with the bytes, without waiting for the disk; raises AppError
// "Cannot create file "PATH". REASON" when it cannot be written, the earlier file left as it was.
void writeScratchFile(const QString &path, QByteArrayView bytes);

// Replaces the file with the bytes, once they are on the disk; a failure leaves an earlier file
// as it was and raises AppError "File access denied: "PATH". REASON".
void saveFile(const QString &path, const QByteArray &bytes);

} // namespace catalogue
