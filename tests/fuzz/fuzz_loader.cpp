// The catalogue loader on a data folder holding one arbitrary data file: it loads without an
// error, and the phone is what the in-memory INI rules make of the file.

#include "FuzzSupport.h"
#include "catalogue/udmData.h"
#include "toolkit/Error.h"
#include "toolkit/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString appDir = fuzz::scratch().path() + QStringLiteral("/");
    static const bool prepared = [&] {
        QDir().mkpath(appDir + QStringLiteral("data"));
        fuzz::writeFile(appDir + QStringLiteral("Price.csv"),
                        text::cp("Наименование;закупка;б/у;новые\r\n-;1;2;3\r\n"));
        return true;
    }();
    FUZZ_EXPECT(prepared);
    const QByteArray content = fuzz::bytes(data, size);
    fuzz::writeFile(appDir + QStringLiteral("data/phone.txt"), content);

    TdmData module(appDir, false);
    // One data file: read on the calling thread, as a pool would only add a thread to wait for.
    module.LoadThreads = 1;
    try {
        module.DataModuleCreate();
    } catch (const AppError &error) {
        std::fprintf(stderr, "unexpected error: %s\n", qPrintable(error.message()));
        FUZZ_EXPECT(false);
    }
    FUZZ_EXPECT(module.Phones.size() == 1);
    const TPhone &phone = *module.Phones.front();
    const auto ini = TMemIniFile::fromBytes(content);
    const QByteArray general = text::cp("общие");
    FUZZ_EXPECT(phone.FileName == "phone.txt");
    FUZZ_EXPECT(phone.ModelName == ini->ReadString(general, text::cp("Название"), "-"));
    FUZZ_EXPECT(phone.Params.size() == 4 + ini->ReadSectionValues(general).size());
    FUZZ_EXPECT(phone.Params[0] == text::cp("Фото="));
    FUZZ_EXPECT(phone.Params.toList().mid(4) == ini->ReadSectionValues(general));
    const TJpegPhoto &photo = *phone.Photo;
    FUZZ_EXPECT(photo.isEmpty() || report::fitsPreparedPage(photo.size(), photo.bytes().size()));
    QFile scratchPhoto(appDir + QStringLiteral("data/temp.jpg"));
    FUZZ_EXPECT(scratchPhoto.open(QIODevice::ReadOnly));
    FUZZ_EXPECT(scratchPhoto.readAll() == ini->ReadBinaryStream("File", "Foto_1"));
    return 0;
}
