// Every type's memory map against its job file, its bank files and its compile: each table
// the compile points the gateway at must lie in a bank file where the updater puts that file.

#include "compiler/MemoryMaps.h"
#include "compiler/USaveBincc.h"
#include "device/UpdateJobFile.h"

#include "shared/ProductTable.h"

#include "CompilerTestSupport.h"
#include "ProductTypes.h"

#include <QRegularExpression>
#include <QtEndian>

namespace {

struct Load
{
    QString fileName;
    quint32 address;
};

// The bank files the job file of the type has the updater load, with their addresses.
QList<Load> jobFileLoads(int type)
{
    JobFileInput input;
    input.product = productInfo(type);
    input.address = QStringLiteral("192.168.0.5");
    input.masterDir = QStringLiteral("/master");
    input.projectDir = QStringLiteral("/configuration");
    const QString job = QString::fromUtf8(jobFileBytes(input));
    const QRegularExpression operation("<Ope_FileName>/configuration/bin/([^<]+)</Ope_FileName>\\s*"
                                       "<Ope_Start_Address>0x([0-9A-F]+)</Ope_Start_Address>");
    QList<Load> loads;
    for (const QRegularExpressionMatch &m : operation.globalMatch(job))
        loads.append({m.captured(1), m.captured(2).toUInt(nullptr, 16)});
    return loads;
}

QString hex(quint32 address)
{
    return "0x" + QString::number(address, 16).toUpper().rightJustified(5, '0');
}

// What is wrong with the tables of a map, one message a table: a table in a bank file the
// type does not write, or one that lies outside every place where loads put its file. sizes
// gives each bank file's length; a table may start at a file's end, where a table of no rows
// stands.
QStringList misplacedTables(const MemoryMap &map, const QList<Load> &loads,
                            const QHash<QString, qsizetype> &sizes)
{
    QStringList faults;
    for (const TableHome &home : map.tables) {
        const QString file = QLatin1String(home.fileName);
        const QString table = mappedTableName(home.table) + " at " + hex(home.address);
        if (!sizes.contains(file)) {
            faults << table + " lies in " + file + ", a file the compile does not write";
            continue;
        }
        if (loads.isEmpty())
            continue; // the command-line updaters place the files themselves
        QStringList places;
        bool inside = false;
        for (const Load &load : loads) {
            if (load.fileName != file)
                continue;
            const quint32 end = load.address + quint32(sizes.value(file));
            places << hex(load.address) + " to " + hex(end);
            inside = inside || (home.address >= load.address && home.address <= end);
        }
        if (places.isEmpty())
            faults << table + " lies in " + file + ", which the job file never loads";
        else if (!inside)
            faults << table + " lies outside " + file + ", loaded at " + places.join(", ");
    }
    return faults;
}

class MemoryMapTest : public CompilerProjectTest
{
protected:
    // The bank files of a compile of a configuration of the type that sets nothing but the
    // agent's dynamic map, which has the agent's tables compiled; by name.
    QMap<QString, QByteArray> compiledBankFiles(const ProductInfo &product)
    {
        openProject(product.type);
        if (product.snmpAgent && product.snmpAgent->map == SnmpMapChoice::MapType)
            writeProjectFile("ParGen.xml", "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>");
        return compile();
    }
};

TEST_F(MemoryMapTest, EveryTableLiesWhereTheJobFileLoadsItsBankFile)
{
    for (const ProductInfo &product : productRows()) {
        SCOPED_TRACE(product.gatewayName().toStdString());
        const MemoryMap *map = memoryMap(product.type);
        ASSERT_NE(map, nullptr);
        const QMap<QString, QByteArray> files = compiledBankFiles(product);
        QHash<QString, qsizetype> sizes;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            sizes.insert(it.key(), it.value().size());

        const QList<Load> loads = jobFileLoads(product.type);
        // Only the updaters that read a job file are told where the files go.
        EXPECT_EQ(loads.isEmpty(), product.updater.input != UpdaterInput::JobFile);
        EXPECT_EQ(loads.size(), map->loads.size());
        for (const Load &load : loads)
            EXPECT_TRUE(sizes.contains(load.fileName)) << load.fileName.toStdString();
        EXPECT_EQ(misplacedTables(*map, loads, sizes), QStringList());

        // The compile points the gateway at each table of the map: its address stands in
        // the parameter blocks of the bank files.
        for (const TableHome &home : map->tables) {
            uchar bytes[4];
            qToLittleEndian(home.address, bytes);
            const QByteArray address(reinterpret_cast<const char *>(bytes), 4);
            bool written = false;
            for (const QByteArray &file : files)
                written = written || file.contains(address);
            EXPECT_TRUE(written) << mappedTableName(home.table).toStdString();
        }
    }
}

// A bank file put at another gateway's address is named, with the table it misses.
TEST(MemoryMaps, ATableOutsideItsLoadedFileIsNamed)
{
    const MemoryMap &map = memoryMaps().first();
    ASSERT_FALSE(map.tables.isEmpty());
    const TableHome &home = map.tables.first();
    const QString file = QLatin1String(home.fileName);
    const QHash<QString, qsizetype> sizes{{file, 0x1000}};
    const QString table = mappedTableName(home.table) + " at " + hex(home.address);

    const QList<std::tuple<const char *, QList<Load>, QString>> cases = {
        {"at the table", {{file, home.address}}, QString()},
        {"the table at the file's end", {{file, home.address - 0x1000}}, QString()},
        {"one byte past the file's end",
         {{file, home.address - 0x1001}},
         table + " lies outside " + file + ", loaded at " + hex(home.address - 0x1001) + " to " +
             hex(home.address - 1)},
        {"behind the table",
         {{file, home.address + 0x800}},
         table + " lies outside " + file + ", loaded at " + hex(home.address + 0x800) + " to " +
             hex(home.address + 0x1800)},
        {"never loaded",
         {{QStringLiteral("other.bin"), home.address}},
         table + " lies in " + file + ", which the job file never loads"},
    };
    for (const auto &[name, loads, expected] : cases) {
        SCOPED_TRACE(name);
        const QStringList faults = misplacedTables(map, loads, sizes);
        EXPECT_EQ(faults.value(0), expected);
    }
    EXPECT_EQ(misplacedTables(map, {{file, home.address}}, {}).value(0),
              table + " lies in " + file + ", a file the compile does not write");
}

// The compile names a table the map lacks instead of pointing the gateway anywhere.
TEST(MemoryMaps, ATableTheMapLacksStopsTheCompile)
{
    try {
        mappedTableAddress(noSuchProductType, MappedTable::DmxValues);
        ADD_FAILURE() << "no error";
    } catch (const CompileError &e) {
        EXPECT_EQ(e.message(), "Internal error: the memory map of the gateway " +
                                   productGatewayName(noSuchProductType) +
                                   " has no place for the DMX table.");
    }
}

} // namespace
