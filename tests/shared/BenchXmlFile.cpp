// The shared XML pass on files of the shapes its limits let in, each at the limit: tables
// of 64k and of a million distinct attribute names, every element with the most
// attributes, plain or prefixed with one local name, the deepest nesting everywhere, the
// longest tokens, the most nodes, 16 MB of character references; a file of parameters with
// 999,989 distinct children, of short and of 12-character names; a declaration of 64 KB,
// naming its encoding 3,640 times or padded with blanks; 16 MB of rows in UTF-16 and in
// Shift_JIS; and the two ways past a guard that followed the bytes beside the reader, each
// with an element of 50,000 attributes behind it. Each is read with XmlTable::read, the
// reader that keeps the most of a file, and with XmlElementTexts::read, the reader of
// parameters, whether they read it or refuse it, beside a bare QXmlStreamReader pass that
// reads every attribute of the same file (not for the ways past, which it takes seconds
// over). The table of 64k distinct names also stands beside a table of the same size whose
// rows repeat their names. All are measured in the same run against one floor, the bare
// pass over 16 MB of ordinary rows: the run ends with each shape's median as a multiple of
// that floor, which none may pass 3 times. Not a test: run BenchXmlFile by hand (a Release
// build gives the meaningful figures), for example with --benchmark_repetitions=5.

#include "shared/XmlFile.h"

#include "StreamPassFloor.h"
#include "TestSupport.h"
#include "XmlShapes.h"

#include <QMap>
#include <QSet>
#include <QStringConverter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <malloc.h>

namespace {

// The root and the line end after its start tag.
constexpr int rootAndFirstLineEnd = 2;

// As many rows of the most attributes as the node limit lets in, each row with its line
// end; attribute(row, index) gives each attribute, its blank before it included, and
// rootAttributes those of the root.
QByteArray fullRows(const std::function<QByteArray(int row, int index)> &attribute,
                    const QByteArray &rootAttributes = QByteArray())
{
    const int nodesPerRow = 1 + XmlFileLimits::maxAttributes + 1;
    const int rows =
        int((XmlFileLimits::maxNodes - XmlFileLimits::maxAttributes - rootAndFirstLineEnd) /
            nodesPerRow);
    QByteArray bytes = "<Table" + rootAttributes + ">\r\n";
    for (int row = 0; row < rows; ++row) {
        bytes += "<row";
        for (int index = 0; index < XmlFileLimits::maxAttributes; ++index)
            bytes += attribute(row, index);
        bytes += "/>\r\n";
    }
    return bytes + "</Table>\r\n";
}

// Rows of the most attributes, the same names in every row, up to the node limit.
QByteArray mostAttributes()
{
    return fullRows([](int, int index) { return numberedAttribute(index); });
}

// The same, each attribute a prefix of its own on one local name ("p00000007:a"): the
// reader compares the local names first, then the whole names, of every two attributes.
// The root binds each prefix to a namespace of its own, so that a reader that follows
// namespaces takes the file too.
QByteArray prefixedAttributes()
{
    const auto prefix = [](int index) {
        return "p" + QByteArray::number(index).rightJustified(8, '0');
    };
    QByteArray bindings;
    for (int index = 0; index < XmlFileLimits::maxAttributes; ++index)
        bindings += " xmlns:" + prefix(index) + "=\"urn:" + QByteArray::number(index) + "\"";
    return fullRows([&](int, int index) { return " " + prefix(index) + ":a=\"1\""; }, bindings);
}

// Rows of the most attributes, no name twice in the file, up to the node limit.
QByteArray millionDistinctNames()
{
    return fullRows([](int row, int index) {
        return numberedAttribute(qint64(row) * XmlFileLimits::maxAttributes + index, 6);
    });
}

// Chains of elements as deep as allowed under the root, up to the node limit.
QByteArray deepEverywhere()
{
    const int chainDepth = XmlFileLimits::maxDepth - 1;
    const QByteArray chain = nested(chainDepth);
    return "<Table>" + chain.repeated((XmlFileLimits::maxNodes - 1) / chainDepth) + "</Table>";
}

// Elements whose start tag and text are each as long as a token may be, up to the size
// limit; filler gives a tag's value and a text, each of length bytes.
QByteArray longestTokens(const std::function<QByteArray(qint64 length)> &filler)
{
    const qint64 token = XmlFileLimits::maxTokenCharacters;
    const QByteArray open = "<t v=\"";
    const QByteArray tag = open + filler(token - open.size() - 2) + "\">";
    const QByteArray element = tag + filler(token) + "</t>";
    const QByteArray root = "<Table>";
    const qint64 count = (XmlFileLimits::maxFileBytes - 2 * root.size()) / element.size();
    return root + element.repeated(count) + "</Table>";
}

// As many empty elements as the node limit allows.
QByteArray mostNodes()
{
    return "<Table>" + QByteArray("<a/>").repeated(XmlFileLimits::maxNodes - 1) + "</Table>";
}

// A table as the program writes one, grown to the size limit in encoding after start:
// rows of a few attributes, whose mnemonics start with heading.
QByteArray ordinaryRows(const char *encoding = "UTF-8", QStringView heading = u"Vessel heading",
                        const QByteArray &start = QByteArray())
{
    QStringEncoder encoder(encoding);
    QByteArray bytes = start + QByteArray(encoder.encode(u"<Receive_NMEA_2000>\r\n"));
    for (int row = 0; bytes.size() < XmlFileLimits::maxFileBytes - 400; ++row)
        bytes += encoder.encode(QStringLiteral("<row PGN=\"%1\" SA=\"$FF\" Mnemonic=\"%2 %3\" "
                                               "Offset=\"%4\" Length=\"16\"/>\r\n")
                                    .arg(127250 + row % 1000)
                                    .arg(heading)
                                    .arg(row)
                                    .arg(row % 223));
    return bytes + encoder.encode(u"</Receive_NMEA_2000>\r\n<!--SW_VERSION = 1.004-->\r\n");
}

// A file of parameters whose root has as many distinct empty children as the node limit
// lets in, each name of nameLength characters.
QByteArray distinctChildren(int nameLength)
{
    const int children = 999989;
    QByteArray bytes = "<Par_Gen>";
    bytes.reserve(qsizetype(children) * (nameLength + 3) + 20);
    for (int child = 0; child < children; ++child)
        bytes += "<a" + QByteArray::number(child).rightJustified(nameLength - 1, '0') + "/>";
    return bytes + "</Par_Gen>";
}

// The longest declaration, naming its encoding again and again (the reader would take
// the last), or padded with blanks before its one name.
QByteArray longestDeclaration(bool repeated)
{
    const QByteArray open = "<?xml version=\"1.0\"";
    const QByteArray name = " encoding=\"UTF-8\"";
    const QByteArray close = "?>";
    const qsizetype room = XmlFileLimits::maxTokenCharacters - open.size() - close.size();
    const QByteArray middle =
        repeated ? name.repeated(room / name.size()) : QByteArray(room - name.size(), ' ') + name;
    return open + middle + close + "<Par_Gen><A>1</A></Par_Gen>";
}

// An element of 50,000 attributes behind each way past: a character reference in the
// declared encoding's name, which the reader resolves; a byte order mark and a name whose
// order differs without one, in a declaration that ends beyond the reader's first read of a
// device, where the reader decodes that read again without the mark.
QByteArray wayPastByReference()
{
    return "<?xml version=\"1.0\" encoding=\"UTF&#45;7\"?>" +
           QByteArray(QStringEncoder("UTF-7").encode(QString::fromLatin1(withAttributes(50000))));
}

QByteArray wayPastByByteOrder()
{
    const QString declaration = QStringLiteral("<?xml version=\"1.0\"") + QString(8192, u' ') +
                                QStringLiteral(" encoding=\"UTF-16\"?>");
    QStringEncoder marked(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
    QStringEncoder unmarked(QStringConverter::Utf16LE);
    return QByteArray(marked.encode(declaration)) +
           QByteArray(unmarked.encode(QString::fromLatin1(withAttributes(50000))));
}

struct Shape
{
    const char *name;
    std::function<QByteArray()> bytes;
    // Whether the bare pass is timed too: not where it takes seconds.
    bool barePass = true;
};

// The floor first.
const Shape shapes[] = {
    {"ordinaryRows16MB", [] { return ordinaryRows(); }},
    // 1024 rows of 64 attributes: 832 KB.
    {"64kDistinctNames", [] { return tableOfAttributes(1024, 64, true); }},
    {"64kRepeatedNames", [] { return tableOfAttributes(1024, 64, false); }},
    {"1MDistinctNames", millionDistinctNames},
    {"mostAttributesEverywhere", mostAttributes},
    {"prefixedAttributesOneLocalName", prefixedAttributes},
    {"deepestNestingEverywhere", deepEverywhere},
    {"longestTokens", [] { return longestTokens([](qint64 n) { return QByteArray(n, 'x'); }); }},
    {"characterReferences16MB",
     [] { return longestTokens([](qint64 n) { return QByteArray("&#60;").repeated(n / 5); }); }},
    {"mostNodes", mostNodes},
    {"999989DistinctChildren", [] { return distinctChildren(7); }},
    {"999989DistinctChildrenOf12Characters", [] { return distinctChildren(12); }},
    {"declaration64KBNamingItsEncoding3640Times", [] { return longestDeclaration(true); }},
    {"declaration64KBOfBlanks", [] { return longestDeclaration(false); }},
    {"utf16Rows16MB", [] { return ordinaryRows("UTF-16LE", u"Vessel heading", "\xFF\xFE"); }},
    {"shiftJisRows16MB",
     [] {
         // Mnemonics long enough that the rows stay within the node limit.
         return ordinaryRows("Shift_JIS", QStringLiteral("\u8239\u9996\u65B9\u4F4D").repeated(7),
                             "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n");
     }},
    {"wayPastByReference50kAttributes", wayPastByReference, false},
    {"wayPastByByteOrder50kAttributes", wayPastByByteOrder, false},
};
constexpr int floorShape = 0;

// The file of a shape, written on its first use into a folder of the run; empty when it
// cannot be written.
QString shapeFile(qint64 shape)
{
    static const QTemporaryDir folder;
    const QString path =
        folder.filePath(QStringLiteral("%1.xml").arg(QLatin1String(shapes[shape].name)));
    if (!QFile::exists(path) && !writeAll(path, shapes[shape].bytes()))
        return QString();
    return path;
}

// Reads the shape's file with Reader, whether it reads it or refuses it; the label says
// which.
template <typename Reader> void readWith(benchmark::State &state)
{
    const QString path = shapeFile(state.range(0));
    bool read = false;
    for (auto _ : state) {
        Reader reader;
        QString error;
        read = reader.read(path, &error);
        benchmark::DoNotOptimize(read);
    }
    state.SetLabel(std::string(shapes[state.range(0)].name) + (read ? "" : " (refused)"));
    state.counters["bytes"] = double(QFile(path).size());
}

void readTable(benchmark::State &state)
{
    readWith<XmlTable>(state);
}

void readTexts(benchmark::State &state)
{
    readWith<XmlElementTexts>(state);
}

// The same file through QXmlStreamReader, every attribute looked at.
void streamPass(benchmark::State &state)
{
    timeStreamPass(state, shapeFile(state.range(0)));
    state.SetLabel(shapes[state.range(0)].name);
    state.counters["bytes"] = double(QFile(shapeFile(state.range(0))).size());
}

// Every shape but the floor, which only the stream pass reads: it holds more nodes than the
// pass takes; for the stream pass, only those it is timed on.
void eachShape(benchmark::internal::Benchmark *benchmark, bool barePass)
{
    for (int shape = 0; shape < int(std::size(shapes)); ++shape) {
        if (shape != floorShape && (!barePass || shapes[shape].barePass))
            benchmark->Arg(shape);
    }
    benchmark->Unit(benchmark::kMillisecond);
}
BENCHMARK(streamPass)->Arg(floorShape)->Unit(benchmark::kMillisecond);
BENCHMARK(readTable)->Apply([](auto *benchmark) { eachShape(benchmark, false); });
BENCHMARK(readTexts)->Apply([](auto *benchmark) { eachShape(benchmark, false); });
BENCHMARK(streamPass)->Apply([](auto *benchmark) { eachShape(benchmark, true); });

// The console's report, keeping each benchmark's time (its median when repeated) to print
// them as multiples of the floor at the end.
class FloorReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median))
                continue;
            const QString name = QString::fromStdString(run.run_name.str());
            // A median replaces the single runs of its benchmark.
            if (median || !m_medians.contains(name))
                m_times[name] = run.GetAdjustedRealTime();
            if (QString::fromStdString(run.report_label).endsWith(u"(refused)"))
                m_refused.insert(name);
            if (median)
                m_medians.insert(name);
        }
    }

    void printRatios() const
    {
        const double floor = m_times.value(QStringLiteral("streamPass/%1").arg(floorShape));
        if (floor <= 0)
            return;
        std::printf("\nMultiples of the floor, the bare pass over %s (%.1f ms); r: refused\n",
                    shapes[floorShape].name, floor);
        for (int shape = 0; shape < int(std::size(shapes)); ++shape) {
            if (shape == floorShape)
                continue;
            const auto key = [shape](const char *benchmark) {
                return QStringLiteral("%1/%2").arg(QLatin1String(benchmark)).arg(shape);
            };
            const auto ratio = [&](const char *benchmark) {
                return m_times.value(key(benchmark)) / floor;
            };
            const auto refused = [&](const char *benchmark) {
                return m_refused.contains(key(benchmark)) ? "r" : " ";
            };
            std::printf("%-42s XmlTable %6.2f x %s  XmlElementTexts %6.2f x %s", shapes[shape].name,
                        ratio("readTable"), refused("readTable"), ratio("readTexts"),
                        refused("readTexts"));
            if (shapes[shape].barePass)
                std::printf("  bare pass %6.2f x", ratio("streamPass"));
            std::printf("%s\n",
                        ratio("readTable") > 3 || ratio("readTexts") > 3 ? "   over 3 x" : "");
        }
    }

private:
    QMap<QString, double> m_times;
    QSet<QString> m_medians;
    QSet<QString> m_refused;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    // Every file is written first, and the small blocks its building left in the heap are
    // given back, so that each read starts from a heap as a program's would be.
    for (int shape = 0; shape < int(std::size(shapes)); ++shape) {
        if (shapeFile(shape).isEmpty())
            return EXIT_FAILURE;
    }
    malloc_trim(0);
    FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
