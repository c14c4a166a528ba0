// The shared XML pass on files of the shapes its limits let in, each at the limit: tables
// of 64k and of 500k distinct attribute names, every element with the most attributes,
// the deepest nesting everywhere, the longest tokens, the most nodes. Each is read with
// XmlTable::read, the reader that keeps the most of a file, beside a bare QXmlStreamReader
// pass that reads every attribute of the same file, measured in the same run; the table
// of 64k distinct names also beside a table of the same size whose rows repeat their
// names. Not a test: run BenchXmlFile by hand (a Release build gives the meaningful
// figures).

#include "shared/XmlFile.h"

#include "BenchRun.h"
#include "StreamPassFloor.h"
#include "TestSupport.h"
#include "XmlShapes.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// The root and the line end after its start tag.
constexpr int rootAndFirstLineEnd = 2;

// Rows of 1024 attributes, each row with its line end, up to the node limit.
QByteArray fullRows()
{
    const int nodesPerRow = 1 + XmlFileLimits::maxAttributes + 1;
    const int rows = int((XmlFileLimits::maxNodes - rootAndFirstLineEnd) / nodesPerRow);
    return tableOfAttributes(rows, XmlFileLimits::maxAttributes, false);
}

// Chains of elements as deep as allowed under the root, up to the node limit.
QByteArray deepEverywhere()
{
    const int chainDepth = XmlFileLimits::maxDepth - 1;
    const QByteArray chain = nested(chainDepth);
    return "<Table>" + chain.repeated((XmlFileLimits::maxNodes - 1) / chainDepth) + "</Table>";
}

// Elements whose start tag and text are each as long as a token may be, up to the size
// limit.
QByteArray longestTokens()
{
    const qint64 token = XmlFileLimits::maxTokenBytes;
    const QByteArray open = "<t v=\"";
    const QByteArray tag = open + QByteArray(token - open.size() - 2, 'v') + "\">";
    const QByteArray element = tag + QByteArray(token, 'x') + "</t>";
    const QByteArray root = "<Table>";
    const qint64 count = (XmlFileLimits::maxFileBytes - 2 * root.size()) / element.size();
    return root + element.repeated(count) + "</Table>";
}

// As many empty elements as the node limit allows.
QByteArray mostNodes()
{
    return "<Table>" + QByteArray("<a/>").repeated(XmlFileLimits::maxNodes - 1) + "</Table>";
}

struct Shape
{
    const char *name;
    std::function<QByteArray()> bytes;
};

const Shape shapes[] = {
    // 131 rows of 500 attributes: 768 KB.
    {"64kDistinctNames", [] { return tableOfAttributes(131, 500, true); }},
    {"64kRepeatedNames", [] { return tableOfAttributes(131, 500, false); }},
    {"500kDistinctNames", [] { return tableOfAttributes(1000, 500, true, 6); }},
    {"mostAttributesEverywhere", fullRows},
    {"deepestNestingEverywhere", deepEverywhere},
    {"longestTokens", longestTokens},
    {"mostNodes", mostNodes},
};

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

// The floor: the same file through QXmlStreamReader, every attribute looked at.
void streamPass(benchmark::State &state)
{
    timeStreamPass(state, shapeFile(state.range(0)));
    state.SetLabel(shapes[state.range(0)].name);
}

void eachShape(benchmark::internal::Benchmark *benchmark)
{
    for (int shape = 0; shape < int(std::size(shapes)); ++shape)
        benchmark->Arg(shape);
    benchmark->Unit(benchmark::kMillisecond);
}
BENCHMARK(readTable)->Apply(eachShape);
BENCHMARK(streamPass)->Apply(eachShape);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
