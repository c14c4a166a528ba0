// Each product row's compile of a small configuration, block by block and field by field,
// against the expectation kept beside the row: data/rows/<type>.fields, `name @offset =
// value` lines under a `[block at address in file]` line for every block the memory map
// places.
// A swapped offset, a wrong address or any change of what a row compiles names the row, the
// block and the field. scripts/write-row-fields.sh writes the files from the program as it
// is (the test run with TESSALINE_WRITE_ROW_FIELDS set to the folder); they are reviewed and
// kept.

#include "compiler/BlockLayouts.h"
#include "compiler/MemoryMaps.h"

#include "shared/AtomicFile.h"
#include "shared/ProductTable.h"

#include "CompilerTestSupport.h"

#include <QMap>

namespace {

// Block heading -> field name -> "@offset = value", in the order of the lines.
using BlockFields = QMap<QString, QList<std::pair<QString, QString>>>;

QString hex(quint32 address)
{
    return "0x" + QString::number(address, 16).toUpper().rightJustified(5, '0');
}

// The blocks of a compile as the map places them, each listed once per place in its file.
BlockFields compiledBlocks(const MemoryMap &map, const QMap<QString, QByteArray> &files,
                           QStringList *faults)
{
    BlockFields blocks;
    QSet<QString> listed;
    for (const TableHome &home : map.tables) {
        const std::optional<BlockKind> kind = mappedBlock(home.table);
        if (!kind)
            continue;
        const QString file = QLatin1String(home.fileName);
        const QByteArray bytes = files.value(file);
        const std::optional<qsizetype> offset = fileOffset(map, home, bytes.size());
        const BlockLayout &layout = blockLayout(*kind);
        const QString heading =
            QLatin1String(layout.name) + " at " + hex(home.address) + " in " + file;
        if (!offset || *offset + layout.size > bytes.size()) {
            *faults << heading + ": the file holds no block there";
            continue;
        }
        if (listed.contains(file + QString::number(*offset)))
            continue;
        listed.insert(file + QString::number(*offset));
        auto &fields = blocks[heading];
        for (const QString &line :
             blockLines(layout, QByteArrayView(bytes).sliced(*offset), FieldOffsets::Shown)) {
            const qsizetype space = line.indexOf(QLatin1Char(' '));
            fields.append({line.left(space), line.mid(space + 1)});
        }
    }
    return blocks;
}

QByteArray fieldsFileText(const ProductInfo &product, const BlockFields &blocks)
{
    QString text = "# " + product.gatewayName() +
                   ": the blocks of a compile of a new configuration, field by field.\n";
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it) {
        text += "\n[" + it.key() + "]\n";
        for (const auto &[name, value] : it.value())
            text += name + " " + value + "\n";
    }
    return text.toUtf8();
}

BlockFields readFieldsFile(const QByteArray &bytes)
{
    BlockFields blocks;
    QString heading;
    for (const QString &line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            heading = line.mid(1, line.size() - 2);
            blocks[heading];
            continue;
        }
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        blocks[heading].append({line.left(space), space < 0 ? QString() : line.mid(space + 1)});
    }
    return blocks;
}

// One message a difference: a block or a field that one side lacks, or a field whose value
// differs.
QStringList differences(const BlockFields &expected, const BlockFields &actual)
{
    QStringList out;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!actual.contains(it.key())) {
            out << "block " + it.key() + ": not compiled";
            continue;
        }
        QMap<QString, QString> got;
        for (const auto &[name, value] : actual.value(it.key()))
            got.insert(name, value);
        QSet<QString> seen;
        for (const auto &[name, value] : it.value()) {
            seen.insert(name);
            if (!got.contains(name))
                out << "block " + it.key() + ", field " + name + ": expected " + value +
                           ", not compiled";
            else if (got.value(name) != value)
                out << "block " + it.key() + ", field " + name + ": expected " + value + ", got " +
                           got.value(name);
        }
        for (auto g = got.cbegin(); g != got.cend(); ++g) {
            if (!seen.contains(g.key()))
                out << "block " + it.key() + ", field " + g.key() + ": not expected, got " +
                           g.value();
        }
    }
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        if (!expected.contains(it.key()))
            out << "block " + it.key() + ": compiled, not expected";
    }
    return out;
}

using RowFieldsTest = CompilerProjectTest;

TEST_F(RowFieldsTest, EveryRowCompilesTheFieldsKeptBesideIt)
{
    const QString folder = testDataDir("compiler") + QStringLiteral("/rows");
    const QString writeTo = qEnvironmentVariable("TESSALINE_WRITE_ROW_FIELDS");
    for (const ProductInfo &product : productRows()) {
        SCOPED_TRACE(product.gatewayName().toStdString());
        const MemoryMap *map = memoryMap(product);
        if (!map) {
            ADD_FAILURE() << "row " << product.type << ": no memory map";
            continue;
        }
        const QMap<QString, QByteArray> files = compileNewConfiguration(product);
        QStringList faults;
        const BlockFields actual = compiledBlocks(*map, files, &faults);
        EXPECT_EQ(faults, QStringList());
        EXPECT_FALSE(actual.isEmpty());
        const QString name = QString::number(product.type) + QStringLiteral(".fields");

        // Every byte a compile writes into a block lies in a field of the block's layout.
        for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
            for (const auto &[field, value] : it.value())
                EXPECT_NE(field, QStringLiteral("unnamed"))
                    << "row " << product.type << ", block " << it.key().toStdString() << ": "
                    << field.toStdString() << " " << value.toStdString();
        }

        if (!writeTo.isEmpty()) {
            QString error;
            EXPECT_TRUE(writeFileWhole(writeTo + QLatin1Char('/') + name,
                                       fieldsFileText(product, actual), &error))
                << error.toStdString();
            continue;
        }
        // A row without its file is named and the rows after it are still held to theirs.
        const QByteArray kept = readAll(folder + QLatin1Char('/') + name);
        if (kept.isEmpty()) {
            ADD_FAILURE() << "row " << product.type << ": no " << name.toStdString() << " in "
                          << folder.toStdString();
            continue;
        }
        for (const QString &difference : differences(readFieldsFile(kept), actual))
            ADD_FAILURE() << "row " << product.type << ", " << difference.toStdString();
    }
}

// The comparison names the block and the field of each difference.
TEST(RowFields, ADifferenceNamesTheBlockAndTheField)
{
    const BlockFields expected = readFieldsFile("# comment\n\n[General_Parameters at 0x68000 in "
                                                "bank1.bin]\nA @0 = 1\nB @4 = 0x68800\n\n[Other]\n"
                                                "C @0 = \"x y\"\n");
    BlockFields actual = expected;
    EXPECT_EQ(differences(expected, actual), QStringList());
    actual["General_Parameters at 0x68000 in bank1.bin"][1].second = "@8 = 0x68900";
    actual["General_Parameters at 0x68000 in bank1.bin"].append(
        std::pair<QString, QString>("D", "@12 = 4"));
    actual.remove("Other");
    actual["New"];
    EXPECT_EQ(differences(expected, actual),
              QStringList({"block General_Parameters at 0x68000 in bank1.bin, field B: expected "
                           "@4 = 0x68800, got @8 = 0x68900",
                           "block General_Parameters at 0x68000 in bank1.bin, field D: not "
                           "expected, got @12 = 4",
                           "block Other: not compiled", "block New: compiled, not expected"}));
}

} // namespace
