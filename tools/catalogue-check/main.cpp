// Loads the catalogue beside a program folder the way the program does at start-up (developer
// mode off) and prints every phone in UTF-8, so that a catalogue can be checked without a screen.
// A loading error is printed after the phones loaded before it and ends with exit code 1.

#include "catalogue/datamodule/udmData.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

QByteArray utf8(const QByteArray &cp1251)
{
    return text::toScreen(cp1251).toUtf8();
}

QByteArray photoText(const TJpegPhoto &photo)
{
    if (photo.isEmpty())
        return QByteArrayLiteral("none");
    return QByteArray::number(photo.width()) + 'x' + QByteArray::number(photo.height());
}

QByteArray listing(const TPhoneList &phones)
{
    QByteArray out = "phones: " + QByteArray::number(qsizetype(phones.size())) + '\n';
    int number = 0;
    for (const auto &phone : phones) {
        out += "phone " + QByteArray::number(++number) + ": " + utf8(phone->FileName) + '\n';
        out += "  model: " + utf8(phone->ModelName) + '\n';
        out += "  photo: " + photoText(*phone->Photo) + '\n';
        for (const QByteArrayView line : phone->Params)
            out += "  param: " + utf8(line.toByteArray()) + '\n';
    }
    return out;
}

QString appDirOf(const QString &argument)
{
    const QString dir = QDir::fromNativeSeparators(argument);
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: catalogue-check APPDIR\n", stderr);
        return 2;
    }
    TdmData data(appDirOf(arguments.at(1)), false);
    QString error;
    try {
        data.DataModuleCreate();
    } catch (const AppError &e) {
        error = e.message();
    }
    const QByteArray out = listing(data.Phones);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    if (error.isNull())
        return 0;
    std::fputs(("error: " + error.toUtf8() + '\n').constData(), stderr);
    return 1;
}
