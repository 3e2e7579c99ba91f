// gencatalogue: writes the demo catalogue, or a synthetic one of a given size, into a folder.
//
//   gencatalogue demo OUTDIR [--keep-existing]
//   gencatalogue synthetic OUTDIR --phones N --params P --photo-bytes B [--photo-size WxH]
//                [--price-lines L] [--keep-existing]

#include "toolkit/Error.h"
#include "tools/gencatalogue/DemoCatalogue.h"
#include "tools/gencatalogue/SyntheticCatalogue.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Returns the exit code, so that a caller can report and leave in one statement. Wrong usage and a
// failed run both end with 1.
int fail(const QString &message)
{
    std::fprintf(stderr, "gencatalogue: %s\n", qPrintable(message));
    return 1;
}

// The empty braces stand for the defaults in SyntheticOptions. The two arguments may be evaluated
// in either order, so when both hold a bad option, either message may be the one shown.
GeneratedCatalogue synthetic(const QCommandLineParser &parser)
{
    return makeSyntheticCatalogue(syntheticOptionsFrom(parser, {}), photoSizeFrom(parser));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Writes a phone catalogue into a folder."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"kind"_s, u"demo or synthetic"_s);
    parser.addPositionalArgument(u"outdir"_s, u"folder to write into"_s);
    parser.addOptions({
        {u"keep-existing"_s,
         u"Leave existing files alone; lay data/ only when it has no data file."_s},
        {u"phones"_s, u"Synthetic: number of phones."_s, u"N"_s},
        {u"params"_s, u"Synthetic: characteristics per phone."_s, u"P"_s},
        {u"photo-bytes"_s, u"Synthetic: approximate size of each photo (0: no photos)."_s, u"B"_s},
        {u"photo-size"_s, u"Synthetic: size of each photo, as 800x800."_s, u"WxH"_s},
        {u"price-lines"_s, u"Synthetic: lines of the price list (default: one per phone)."_s,
         u"L"_s},
    });
    // Handles --help and unknown options itself by ending the program, so the code below sees only
    // options that were declared above.
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    // The count is tested first, which keeps the indexing of args within its bounds.
    if (args.size() != 2 || (args[0] != u"demo"_s && args[0] != u"synthetic"_s))
        return fail(u"usage: gencatalogue demo|synthetic OUTDIR [options]; see --help"_s);
    try {
        // Only the chosen branch runs: demo never reads the synthetic options, so a bad --phones
        // raises no error there. For synthetic, a bad value throws here, before anything is
        // written.
        const GeneratedCatalogue catalogue =
            args[0] == u"demo"_s ? makeDemoCatalogue() : synthetic(parser);
        const int written = writeCatalogue(
            catalogueFiles(catalogue), args[1],
            parser.isSet(u"keep-existing"_s) ? ExistingFiles::Keep : ExistingFiles::Replace);
        // When no file was written, nothing is printed and the exit code is still 0.
        if (written > 0)
            std::printf("gencatalogue: wrote %d file%s into %s\n", written, written == 1 ? "" : "s",
                        qPrintable(args[1]));
        return 0;
    } catch (const AppError &error) {
        return fail(error.message());
    }
}
