// The spreadsheet reader: the encoding and separator detection, the streamed records and the
// text rules. The separator found from a device is the one found from its text, and the device
// is left where it stood; every record read, and its copy, quotes back to a text that reads as
// the same record, and every cell's program text is Windows-1251 without line breaks that
// converts to itself again.

#include "FuzzSupport.h"
#include "toolkit/text/Text.h"
#include "tools/spreadsheet/Csv.h"
#include "tools/spreadsheet/SheetText.h"

#include <QBuffer>

namespace {

void checkProgramText(const QByteArray &cell, sheet::Encoding encoding)
{
    bool changed = false;
    const QByteArray converted = sheet::toProgramText(cell, encoding, &changed);
    FUZZ_EXPECT(!converted.contains('\r') && !converted.contains('\n') &&
                !converted.contains('\0'));
    if (!changed) {
        if (encoding == sheet::Encoding::Cp1251)
            FUZZ_EXPECT(converted == cell);
        else
            FUZZ_EXPECT(text::toScreen(converted) == QString::fromUtf8(cell));
    }
    if (encoding == sheet::Encoding::Utf8) {
        bool again = true;
        FUZZ_EXPECT(sheet::toProgramText(text::toScreen(converted), &again) == converted);
        FUZZ_EXPECT(!again);
    }
    const QByteArray name = sheet::transliterated(converted, 96);
    FUZZ_EXPECT(!name.isEmpty() && name.size() <= 96);
    FUZZ_EXPECT(!name.startsWith('-') && !name.endsWith('-') && !name.contains("--"));
    for (const char c : name)
        FUZZ_EXPECT((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the separator and the encoding, or leaves them to be detected.
    const int choice = data[0];
    QByteArray text = fuzz::bytes(data + 1, size - 1);
    const sheet::DetectedEncoding detected = sheet::detectEncoding(text);
    const sheet::Encoding encoding =
        choice & 4 ? (choice & 8 ? sheet::Encoding::Cp1251 : sheet::Encoding::Utf8)
                   : detected.encoding;
    if (detected.byteOrderMark)
        text.remove(0, 3);
    const char separator =
        choice % 4 == 0 ? sheet::detectSeparator(text) : sheet::Separators[choice % 4 - 1];

    QBuffer device(&text);
    device.open(QIODevice::ReadOnly);
    FUZZ_EXPECT(sheet::detectSeparator(device) == sheet::detectSeparator(text) &&
                device.pos() == 0);
    sheet::CsvRecords records(device, separator, 4096);
    qint64 number = 0;
    for (auto status = records.next(); status != sheet::CsvRecords::Status::End;
         status = records.next()) {
        FUZZ_EXPECT(status != sheet::CsvRecords::Status::ReadError);
        FUZZ_EXPECT(records.number() == ++number);
        if (status != sheet::CsvRecords::Status::Record)
            continue;
        const QList<QByteArray> fields = records.fields();
        FUZZ_EXPECT(records.takeRecord().toList() == fields);
        const QByteArray quoted = sheet::recordText(fields, separator) + "\r\n";
        FUZZ_EXPECT(sheet::splitRecords(quoted, separator) == QList<QList<QByteArray>>{fields});
        for (const QByteArray &cell : fields)
            checkProgramText(cell, encoding);
    }
    return 0;
}
