#pragma once

// File access of the catalogue, with errors that name the file and the system's reason.

#include <QByteArray>
#include <QString>

namespace catalogue {

// folder followed by name, with one separator between them.
QString joinPath(const QString &folder, const QString &name);

// The whole content; raises AppError when the file cannot be opened or read.
QByteArray readFile(const QString &path);

// Creates or empties the file and writes the bytes in place; raises AppError when the file
// cannot be created or written. For scratch files only: whole files that matter are written
// through QSaveFile.
void overwriteFile(const QString &path, const QByteArray &bytes);

// Replaces the file with the bytes through QSaveFile, so a failure leaves an earlier file as it
// was; raises AppError "File access denied" naming the file and the reason.
void saveFile(const QString &path, const QByteArray &bytes);

} // namespace catalogue
