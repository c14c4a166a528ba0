// The shared XML pass on files of the shapes its limits let in, each at the limit: tables
// of 64k and of a million distinct attribute names, every element with the most
// attributes, plain or prefixed with one local name, the deepest nesting everywhere, the
// longest tokens, the most nodes, 16 MB of character references. Each is read with
// XmlTable::read, the reader that keeps the most of a file, beside a bare QXmlStreamReader
// pass that reads every attribute of the same file; the table of 64k distinct names also
// beside a table of the same size whose rows repeat their names. All are measured in the
// same run against one floor, the bare pass over 16 MB of ordinary rows: the run ends with
// each shape's median as a multiple of that floor, which none may pass 3 times. Not a
// test: run BenchXmlFile by hand (a Release build gives the meaningful figures), for
// example with --benchmark_repetitions=5.

#include "shared/XmlFile.h"

#include "StreamPassFloor.h"
#include "TestSupport.h"
#include "XmlShapes.h"

#include <QMap>
#include <QSet>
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

// A table as the program writes one, grown to the size limit: rows of a few attributes.
QByteArray ordinaryRows()
{
    QByteArray bytes = "<Receive_NMEA_2000>\r\n";
    for (int row = 0; bytes.size() < XmlFileLimits::maxFileBytes - 200; ++row)
        bytes += "<row PGN=\"" + QByteArray::number(127250 + row % 1000) +
                 "\" SA=\"$FF\" Mnemonic=\"Vessel heading " + QByteArray::number(row) +
                 "\" Offset=\"" + QByteArray::number(row % 223) + "\" Length=\"16\"/>\r\n";
    return bytes + "</Receive_NMEA_2000>\r\n<!--SW_VERSION = 1.004-->\r\n";
}

struct Shape
{
    const char *name;
    std::function<QByteArray()> bytes;
};

// The floor first.
const Shape shapes[] = {
    {"ordinaryRows16MB", ordinaryRows},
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

void readTable(benchmark::State &state)
{
    const QString path = shapeFile(state.range(0));
    for (auto _ : state) {
        XmlTable table;
        QString error;
        if (!table.read(path, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(table.rows().constData());
    }
    state.SetLabel(shapes[state.range(0)].name);
    state.counters["bytes"] = double(QFile(path).size());
}

// The same file through QXmlStreamReader, every attribute looked at.
void streamPass(benchmark::State &state)
{
    timeStreamPass(state, shapeFile(state.range(0)));
    state.SetLabel(shapes[state.range(0)].name);
    state.counters["bytes"] = double(QFile(shapeFile(state.range(0))).size());
}

// Every shape but the floor, which only the stream pass reads: it holds more nodes than the
// pass takes.
void eachShape(benchmark::internal::Benchmark *benchmark)
{
    for (int shape = 0; shape < int(std::size(shapes)); ++shape) {
        if (shape != floorShape)
            benchmark->Arg(shape);
    }
    benchmark->Unit(benchmark::kMillisecond);
}
BENCHMARK(streamPass)->Arg(floorShape)->Unit(benchmark::kMillisecond);
BENCHMARK(readTable)->Apply(eachShape);
BENCHMARK(streamPass)->Apply(eachShape);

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
            if (median)
                m_medians.insert(name);
        }
    }

    void printRatios() const
    {
        const double floor = m_times.value(QStringLiteral("streamPass/%1").arg(floorShape));
        if (floor <= 0)
            return;
        std::printf("\nMultiples of the floor, the bare pass over %s (%.1f ms):\n",
                    shapes[floorShape].name, floor);
        for (int shape = 0; shape < int(std::size(shapes)); ++shape) {
            if (shape == floorShape)
                continue;
            const auto time = [&](const char *benchmark) {
                return m_times.value(
                    QStringLiteral("%1/%2").arg(QLatin1String(benchmark)).arg(shape));
            };
            const double ratio = time("readTable") / floor;
            std::printf("%-32s XmlTable %6.2f x   bare pass %6.2f x%s\n", shapes[shape].name, ratio,
                        time("streamPass") / floor, ratio > 3 ? "   over 3 x" : "");
        }
    }

private:
    QMap<QString, double> m_times;
    QSet<QString> m_medians;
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
