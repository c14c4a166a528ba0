// Every type's memory map against its job file, its bank files and its compile: each load
// starts with a block or table the map places there, what a load carries follows on without
// gaps, each table the compile points the gateway at lies in a bank file where the updater
// puts that file, at the address the block's field names, and each block is loaded by the
// controller that reads it.

#include "compiler/MemoryMaps.h"
#include "compiler/ParameterBlocks.h"
#include "compiler/USaveBincc.h"
#include "device/UpdateJobFile.h"

#include "shared/ProductTable.h"

#include "CompilerTestSupport.h"
#include "ProductTypes.h"

#include <QRegularExpression>

#include <algorithm>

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

// What is wrong with what the loads carry, one message a fault: a load that starts with
// nothing the map places at its address, or a block or table that does not start where the
// fixed-size one before it in the same load ends. A file no load takes counts as loaded at
// the lowest address the map gives anything in it.
QStringList loadFaults(const MemoryMap &map, const QList<Load> &loads,
                       const QHash<QString, qsizetype> &sizes)
{
    QList<Load> places = loads;
    for (const TableHome &home : map.tables) {
        const QString file = QLatin1String(home.fileName);
        const bool loaded = std::any_of(loads.cbegin(), loads.cend(),
                                        [&](const Load &load) { return load.fileName == file; });
        if (!loaded) {
            const auto mapped = std::find_if(places.begin(), places.end(),
                                             [&](const Load &p) { return p.fileName == file; });
            if (mapped == places.end())
                places.append({file, home.address});
            else
                mapped->address = qMin(mapped->address, home.address);
        }
    }
    QStringList faults;
    for (const Load &load : places) {
        const quint32 end = load.address + quint32(sizes.value(load.fileName));
        QList<const TableHome *> carried;
        for (const TableHome &home : map.tables) {
            if (QLatin1String(home.fileName) == load.fileName && home.address >= load.address &&
                home.address <= end)
                carried.append(&home);
        }
        std::sort(carried.begin(), carried.end(),
                  [](const TableHome *a, const TableHome *b) { return a->address < b->address; });
        const QString loaded = load.fileName + ", loaded at " + hex(load.address);
        if (carried.isEmpty() || carried.first()->address != load.address) {
            QString text = loaded + ", carries nothing the map places at " + hex(load.address);
            if (!carried.isEmpty())
                text += "; the first is " + mappedTableName(carried.first()->table) + " at " +
                        hex(carried.first()->address);
            faults << text;
            continue;
        }
        for (qsizetype i = 1; i < carried.size(); ++i) {
            const TableHome &before = *carried[i - 1];
            const TableHome &home = *carried[i];
            const int size = mappedSize(before.table);
            if (size > 0 && home.address != before.address + quint32(size)) {
                QString text = mappedTableName(home.table) + " at " + hex(home.address);
                if (const auto field = tableAddressField(home.table))
                    text += " (" + QLatin1String(blockLayout(field->block).name) + " " +
                            QLatin1String(field->field.name) + ")";
                faults << text + " in " + loaded + ", does not start where " +
                              mappedTableName(before.table) + " ends, at " +
                              hex(before.address + quint32(size));
            }
        }
        const TableHome &last = *carried.last();
        if (mappedSize(last.table) > 0 && last.address + quint32(mappedSize(last.table)) > end)
            faults << mappedTableName(last.table) + " at " + hex(last.address) +
                          " runs past the end of " + loaded + ", at " + hex(end);
    }
    return faults;
}

const char *loaderName(BankLoader loader)
{
    switch (loader) {
    case BankLoader::Only:
        return "the only controller";
    case BankLoader::First:
        return "the first controller (p1)";
    case BankLoader::Second:
        return "the second controller (p2)";
    case BankLoader::MBusMain:
        return "the main M-Bus controller";
    case BankLoader::MBusSecond:
        return "the second M-Bus controller";
    case BankLoader::Stm32:
        return "the STM32";
    }
    return "";
}

// The load that puts a block or table where the map places it: the load of its file at the
// highest address up to its own; nullptr for a file no load takes.
const BankLoad *loadCarrying(const MemoryMap &map, const TableHome &home)
{
    const BankLoad *carrying = nullptr;
    for (const BankLoad &load : map.loads) {
        if (QLatin1String(load.fileName) == QLatin1String(home.fileName) &&
            load.address <= home.address && (!carrying || load.address > carrying->address))
            carrying = &load;
    }
    return carrying;
}

// What is wrong with who loads the blocks, against the row, one message a fault. A second
// controller takes its parameters from the extended block, so that block must reach it,
// and the general block the first; a block loaded by the other controller leaves both
// running on whatever their flash held. A gateway without a second controller has nothing
// that a load by it could reach, and no extended block beside a general one; its one
// controller may be of the second kind, which then takes the extended block as the first.
// The M-Bus gateways' second controller answers with the second number, so their loads by
// it are the second M-Bus controller's.
QStringList controllerFaults(const ProductInfo &product, const MemoryMap &map)
{
    const QString row = product.gatewayName();
    QStringList faults;
    const auto blockLoadedBy = [&](MappedTable block, QList<BankLoader> loaders) {
        for (const TableHome &home : map.tables) {
            if (home.table != block || map.loads.isEmpty())
                continue;
            const QString place = mappedTableName(block) + " at " + hex(home.address) + " in " +
                                  QLatin1String(home.fileName);
            const BankLoad *load = loadCarrying(map, home);
            if (!load)
                faults << row + ": no load takes " + place;
            else if (!loaders.contains(load->loader))
                faults << row + ": " + place + " is loaded by " + loaderName(load->loader) +
                              " with " + QLatin1String(load->fileName) + " at " +
                              hex(load->address) + ", not by " + loaderName(loaders.first());
        }
    };
    if (product.secondController) {
        if (!map.find(MappedTable::ExtendedBlock))
            faults << row + ": a second controller, but no extended parameter block";
        blockLoadedBy(MappedTable::ExtendedBlock, {BankLoader::Second, BankLoader::Stm32});
        blockLoadedBy(MappedTable::GeneralBlock, {BankLoader::First});
        return faults;
    }
    if (map.find(MappedTable::ExtendedBlock) && map.find(MappedTable::GeneralBlock))
        faults << row + ": no second controller, but " +
                      mappedTableName(MappedTable::ExtendedBlock) + " at " +
                      hex(map.find(MappedTable::ExtendedBlock)->address);
    blockLoadedBy(MappedTable::ExtendedBlock, {BankLoader::First, BankLoader::Only});
    const bool mbus = std::any_of(map.loads.cbegin(), map.loads.cend(), [](const BankLoad &load) {
        return load.loader == BankLoader::MBusSecond;
    });
    for (const BankLoad &load : map.loads) {
        if (load.loader == BankLoader::Second && !mbus)
            faults << row + ": no second controller, but " + QLatin1String(load.fileName) + " at " +
                          hex(load.address) + " is loaded by " + loaderName(load.loader);
    }
    return faults;
}

// What is wrong with the blocks of a compile: a block the map places where its bank file
// holds no block with a valid Block_Sum, or a table address field that does not hold the
// address the map gives its table.
QStringList blockFaults(const MemoryMap &map, const QMap<QString, QByteArray> &files)
{
    QStringList faults;
    // The block of each layout, as its bank file holds it.
    QHash<int, QByteArray> blocks;
    for (const TableHome &home : map.tables) {
        const std::optional<BlockKind> kind = mappedBlock(home.table);
        if (!kind)
            continue;
        const QByteArray file = files.value(QLatin1String(home.fileName));
        const std::optional<qsizetype> offset = fileOffset(map, home, file.size());
        const QByteArray bytes = offset ? file.mid(*offset, parameterBlockSize) : QByteArray();
        const QString place = mappedTableName(home.table) + " at " + hex(home.address) + " in " +
                              QLatin1String(home.fileName);
        if (bytes.size() != parameterBlockSize) {
            faults << place + ": the file holds no 2048 bytes there";
            continue;
        }
        const quint32 sum = blockSum(QByteArrayView(bytes).first(blockSumOffset));
        if (sum == 0 || readU32(bytes, blockSumOffset) != sum) {
            faults << place + ": no block with a valid Block_Sum";
            continue;
        }
        blocks.insert(int(*kind), bytes);
    }
    for (const TableHome &home : map.tables) {
        const std::optional<AddressField> field = tableAddressField(home.table);
        if (!field || home.addressKind == TableAddress::Fixed)
            continue;
        const BlockLayout &layout = blockLayout(field->block);
        const QString name = QLatin1String(layout.name) + " " + QLatin1String(field->field.name);
        if (!blocks.contains(int(field->block))) {
            faults << name + ": the map places no such block for " + mappedTableName(home.table);
            continue;
        }
        const quint32 value = readU32(blocks.value(int(field->block)), field->field.offset);
        if (value != home.address)
            faults << name + " holds " + hex(value) + "; the map places " +
                          mappedTableName(home.table) + " at " + hex(home.address);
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

TEST_F(MemoryMapTest, EveryLoadCarriesWhatTheMapPlacesAndTheCompileWrites)
{
    for (const ProductInfo &product : productRows()) {
        SCOPED_TRACE(product.gatewayName().toStdString());
        const MemoryMap *map = memoryMap(product);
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
        EXPECT_EQ(loadFaults(*map, loads, sizes), QStringList());
        EXPECT_EQ(controllerFaults(product, *map), QStringList());
        EXPECT_EQ(blockFaults(*map, files), QStringList());
    }
}

// A bank file put at another gateway's address is named, with the table it misses.
TEST(MemoryMaps, ATableOutsideItsLoadedFileIsNamed)
{
    MemoryMap map = memoryMaps().first();
    ASSERT_FALSE(map.tables.isEmpty());
    map.tables = {map.tables.first()};
    const TableHome home = map.tables.first();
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

// A load that starts with nothing, a table that does not follow the block before it and one
// that runs past its file are named, with the field that gives the table's address.
TEST(MemoryMaps, WhatALoadCarriesFollowsOnFromItsStart)
{
    using enum MappedTable;
    const auto mapWithReadMapAt = [](quint32 read) {
        MemoryMap map{-1, {}, {}, {}};
        map.tables = {{GeneralBlock, 0x68000, "bank1.bin"},
                      {SnmpReadMap, read, "bank1.bin"},
                      {SnmpWriteMap, 0x6B800, "bank1.bin"}};
        return map;
    };
    const QString field = " (General_Parameters SNMP_Read_Table_Address)";

    const QList<std::tuple<const char *, quint32, QList<Load>, qsizetype, QStringList>> cases = {
        {"as placed", 0x68800, {{"bank1.bin", 0x68000}}, 26624, {}},
        {"placed by the map alone", 0x68800, {}, 26624, {}},
        {"load at another address",
         0x68800,
         {{"bank1.bin", 0x6A000}},
         26624,
         {"bank1.bin, loaded at 0x6A000, carries nothing the map places at 0x6A000; the first "
          "is the SNMP write map at 0x6B800"}},
        {"table address off",
         0x68900,
         {{"bank1.bin", 0x68000}},
         26624,
         {"the SNMP read map at 0x68900" + field +
              " in bank1.bin, loaded at 0x68000, does not start where the general parameter "
              "block ends, at 0x68800",
          "the SNMP write map at 0x6B800 (General_Parameters SNMP_Write_Table_Address) in "
          "bank1.bin, loaded at 0x68000, does not start where the SNMP read map ends, at "
          "0x6B900"}},
        {"file too short",
         0x68800,
         {{"bank1.bin", 0x68000}},
         0x6000,
         {"the SNMP write map at 0x6B800 runs past the end of bank1.bin, loaded at 0x68000, at "
          "0x6E000"}},
    };
    for (const auto &[name, read, loads, size, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(loadFaults(mapWithReadMapAt(read), loads, {{"bank1.bin", size}}), expected);
    }
}

// The compile names a table the map lacks instead of pointing the gateway anywhere.
TEST(MemoryMaps, ATableTheMapLacksStopsTheCompile)
{
    ProductInfo row = productRows().constFirst();
    row.type = noSuchProductType;
    try {
        mappedTableAddress(row, MappedTable::DmxValues);
        ADD_FAILURE() << "no error";
    } catch (const CompileError &e) {
        EXPECT_EQ(e.message(), "Internal error: the memory map of the gateway " +
                                   row.gatewayName() +
                                   " has no place for the DMX table.");
    }
}

} // namespace
