// kantelion-export: a catalogue as a spreadsheet's CSV file.
//
//   kantelion-export APPDIR OUT.csv [--photos DIR]
//
// Prints one line per problem, then "exported: N, photos: K, problems: P"; exits 0 when the
// whole catalogue was written, 1 when only a part of it, 2 when nothing could be done
// (tools/spreadsheet/Export.h says how).

#include "tools/spreadsheet/Export.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void printLine(const QString &line)
{
    std::fputs((line.toUtf8() + '\n').constData(), stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(u"appdir"_s, u"the program's folder"_s);
    parser.addPositionalArgument(u"out"_s, u"the CSV file to write"_s);
    parser.addOption({u"photos"_s, u"Folder to write the photos into."_s, u"DIR"_s});
    if (!parser.parse(QCoreApplication::arguments()) || parser.positionalArguments().size() != 2) {
        const QString usage = u"usage: kantelion-export APPDIR OUT.csv [--photos DIR]"_s;
        const QString message =
            parser.errorText().isEmpty() ? usage : parser.errorText() + u'\n' + usage;
        std::fprintf(stderr, "kantelion-export: %s\n", message.toUtf8().constData());
        return 2;
    }
    sheet::ExportOptions options;
    options.appDir = parser.positionalArguments().at(0);
    options.out = parser.positionalArguments().at(1);
    options.photos = parser.value(u"photos"_s);
    const sheet::ExportSummary summary = sheet::exportCatalogue(options, printLine);
    std::fflush(stdout);
    return summary.exitCode;
}
