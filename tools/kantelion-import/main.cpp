// kantelion-import: phones from a spreadsheet's CSV file into a catalogue.
//
//   kantelion-import CSV APPDIR [--photos DIR] [--replace] [--check]
//                    [--separator ';'|','|tab] [--encoding utf-8|windows-1251]
//
// Prints one line per problem, then "imported: N, replaced: R, skipped: S, problems: P"; exits
// 0 when every row was imported, 1 when some rows were left out, 2 when nothing could be done
// (tools/spreadsheet/Import.h says how).

#include "tools/spreadsheet/Import.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int NothingDone = 2;

void printLine(const QString &line)
{
    std::fputs((line.toUtf8() + '\n').constData(), stdout);
}

int refuse(const QString &message)
{
    std::fprintf(stderr, "kantelion-import: %s\n", message.toUtf8().constData());
    return NothingDone;
}

// The separator's name as given, or 0 for one that is not known.
char separatorOf(const QString &name)
{
    if (name == u";"_s || name == u","_s)
        return char(name.at(0).unicode());
    if (name == u"tab"_s || name == u"\t"_s)
        return '\t';
    return 0;
}

// Qt's notes on the pictures it decodes are not the tool's problems; its errors still are.
void keepQtNotesOut(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "kantelion-import: %s\n", message.toUtf8().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(keepQtNotesOut);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(u"csv"_s, u"the CSV file"_s);
    parser.addPositionalArgument(u"appdir"_s, u"the program's folder"_s);
    parser.addOptions({
        {u"photos"_s, u"Folder the photos' paths may lead into."_s, u"DIR"_s},
        {u"replace"_s, u"Replace the data files of models already in the catalogue."_s},
        {u"check"_s, u"Write nothing; print what would be written and every problem."_s},
        {u"separator"_s, u"The separator: ';', ',' or tab."_s, u"SEP"_s},
        {u"encoding"_s, u"The CSV's encoding: utf-8 or windows-1251."_s, u"NAME"_s},
    });
    const QString usage = u"usage: kantelion-import CSV APPDIR [--photos DIR] [--replace] "
                          u"[--check] [--separator ';'|','|tab] [--encoding utf-8|windows-1251]"_s;
    if (!parser.parse(QCoreApplication::arguments()) || parser.positionalArguments().size() != 2)
        return refuse(parser.errorText().isEmpty() ? usage : parser.errorText() + u'\n' + usage);
    sheet::ImportOptions options;
    options.csv = parser.positionalArguments().at(0);
    options.appDir = parser.positionalArguments().at(1);
    options.photos = parser.value(u"photos"_s);
    options.replace = parser.isSet(u"replace"_s);
    options.check = parser.isSet(u"check"_s);
    if (parser.isSet(u"separator"_s)) {
        options.separator = separatorOf(parser.value(u"separator"_s));
        if (options.separator == 0)
            return refuse(u"the separator is one of ';', ',' and tab"_s);
    }
    if (parser.isSet(u"encoding"_s)) {
        const QString name = parser.value(u"encoding"_s).toLower();
        if (name == u"utf-8"_s || name == u"utf8"_s)
            options.encoding = sheet::Encoding::Utf8;
        else if (name == u"windows-1251"_s || name == u"cp1251"_s)
            options.encoding = sheet::Encoding::Cp1251;
        else
            return refuse(u"the encoding is utf-8 or windows-1251"_s);
    }
    const sheet::ImportSummary summary = sheet::importCatalogue(options, printLine);
    std::fflush(stdout);
    return summary.exitCode;
}
