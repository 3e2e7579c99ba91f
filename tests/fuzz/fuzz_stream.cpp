// Loading a prepared-page stream: a refused stream changes nothing; an accepted one gives pages
// whose boxes and lines point inside their page, and saves back to a stream that loads the same.

#include "FuzzSupport.h"
#include "report/Prepared.h"
#include "toolkit/text/Error.h"

#include <QBuffer>

namespace {

// The saved bytes represent the document's whole state: the target below compares them to tell
// whether two documents are equal.
QByteArray saved(const report::PreparedDocument &document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    document.save(buffer);
    return buffer.data();
}

// Turns a refusal, thrown as AppError, into false. Any other exception passes through and ends the
// run as a failure.
bool append(report::PreparedDocument &document, const QByteArray &stream)
{
    QBuffer buffer;
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    try {
        document.append(buffer);
        return true;
    } catch (const AppError &) {
        return false;
    }
}

void expectConsistent(const report::PreparedDocument &document)
{
    for (const report::PreparedPage &page : document.pages()) {
        for (const report::TextBox &box : page.boxes) {
            FUZZ_EXPECT(box.style >= 0 && size_t(box.style) < document.styles().size());
            // The sign check comes first because firstLine -1 with lineCount 1 would wrap to 0 in
            // the unsigned sum below and pass.
            FUZZ_EXPECT(box.firstLine >= 0 && box.lineCount >= 0);
            FUZZ_EXPECT(size_t(box.firstLine) + size_t(box.lineCount) <= page.lines.size());
        }
        for (const report::TextLine &line : page.lines) {
            FUZZ_EXPECT(line.start >= 0 && line.length >= 0);
            FUZZ_EXPECT(qsizetype(line.start) + line.length <= page.text.size());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    report::PreparedDocument document;
    // The page already present makes a half-done load visible: a refused stream that had added
    // something would change the count or the bytes.
    document.addPage(QSizeF(595, 842));
    const QByteArray before = saved(document);

    if (!append(document, fuzz::bytes(data, size))) {
        FUZZ_EXPECT(document.pageCount() == 1 && saved(document) == before);
        return 0;
    }
    FUZZ_EXPECT(document.pageCount() >= 1);
    expectConsistent(document);
    const QByteArray stream = saved(document);
    report::PreparedDocument reloaded;
    // Reloading starts from an empty document, so the stream alone must bring back all pages, the
    // one added above included.
    FUZZ_EXPECT(append(reloaded, stream));
    FUZZ_EXPECT(reloaded.pageCount() == document.pageCount() && saved(reloaded) == stream);
    return 0;
}
