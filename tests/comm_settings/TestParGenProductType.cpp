#include "comm_settings/ParGenFile.h"
#include "comm_settings/ParGenForm.h"
#include "comm_settings/ParGenProductType.h"

#include "shared/ProductTable.h"
#include "shared/XmlFile.h"

#include "FormRows.h"
#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// For every product type, the types whose rows say they write the same "ParGen.xml"
// elements (kin), itself included, in table order: nothing tells their files apart, so each
// accepts the others'.
QHash<int, QList<int>> typesWritingAlike()
{
    QHash<int, QList<int>> alike;
    for (const ProductInfo &product : productRows()) {
        const ParGenForm *form = parGenForm(product);
        alike.insert(product.type, productTypesWhere([&](const ProductInfo &row) {
                         const ParGenForm *other = parGenForm(row);
                         return form && other ? writeAlike(*form, *other) : &row == &product;
                     }));
    }
    return alike;
}

// The file a new configuration of the type gets at its first OK of Set Communication.
QString writeDefaultParGen(const QTemporaryDir &dir, int type)
{
    ParGenValues values;
    applyParGenDefaultsWithoutFile(values, formOf(type));
    const QString path = dir.filePath(QStringLiteral("ParGen-%1.xml").arg(type));
    QString error;
    EXPECT_TRUE(saveParGenFile(path, values, productRow(type), &error)) << error.toStdString();
    return path;
}

// Elements added plus elements removed.
qsizetype distance(const QStringList &a, const QStringList &b)
{
    const QSet<QString> one(a.cbegin(), a.cend());
    const QSet<QString> other(b.cbegin(), b.cend());
    return (one - other).size() + (other - one).size();
}

QStringList elementsOf(const QString &path)
{
    XmlElementTexts texts;
    EXPECT_TRUE(texts.read(path, nullptr)) << path.toStdString();
    return texts.names();
}

// The elements of every type's default file, written into dir.
QHash<int, QStringList> defaultElementsOfEveryType(const QTemporaryDir &dir)
{
    QHash<int, QStringList> defaults;
    for (const int type : allProductTypes())
        defaults.insert(type, elementsOf(writeDefaultParGen(dir, type)));
    return defaults;
}

// Every pair of types: two whose element sets are equal or one element apart cannot be told
// apart by their files, so their rows must say they are kin, and kin must write the same set.
TEST(ParGenProductType, KinWriteAlikeAndNoOtherPairComesNear)
{
    QHash<int, QStringList> sets;
    for (const ParGenForm &form : parGenForms()) {
        sets.insert(form.type, parGenElementNames(form));
        if (form.writesAlikeAs) {
            const auto kin = std::find_if(
                parGenForms().cbegin(), parGenForms().cend(),
                [&form](const ParGenForm &other) { return other.type == *form.writesAlikeAs; });
            const bool found = kin != parGenForms().cend();
            EXPECT_TRUE(found && !kin->writesAlikeAs)
                << "type " << form.type << " writes alike type " << *form.writesAlikeAs
                << ", which has no form row of its own set";
        }
    }
    const QList<ParGenForm> &forms = parGenForms();
    for (qsizetype i = 0; i < forms.size(); ++i) {
        for (qsizetype k = i + 1; k < forms.size(); ++k) {
            const ParGenForm &one = forms[i];
            const ParGenForm &other = forms[k];
            const qsizetype away = distance(sets.value(one.type), sets.value(other.type));
            if (writeAlike(one, other)) {
                EXPECT_EQ(away, 0)
                    << "types " << one.type << " and " << other.type
                    << " are kin by their rows but write sets " << away << " elements apart";
            } else {
                EXPECT_GE(away, 2)
                    << "types " << one.type << " and " << other.type
                    << (away == 0 ? " write the same elements" : " write sets one element apart")
                    << ", but their rows do not say they are kin";
            }
        }
    }
}

// Each file tells its type only while two sets that differ differ by two elements at
// least: one element taken out or added by hand must leave a file nearer to its own set.
TEST(ParGenProductType, SetsThatDifferDifferByTwoElementsAtLeast)
{
    QTemporaryDir dir;
    const QHash<int, QList<int>> writingAlike = typesWritingAlike();
    const QHash<int, QStringList> defaults = defaultElementsOfEveryType(dir);
    for (const int type : allProductTypes())
        EXPECT_FALSE(defaults.value(type).isEmpty()) << "type " << type << " writes no element";
    const QList<int> &types = allProductTypes();
    for (qsizetype i = 0; i < types.size(); ++i) {
        for (qsizetype k = i; k < types.size(); ++k) {
            const int one = types[i];
            const int other = types[k];
            const qsizetype away = distance(defaults.value(one), defaults.value(other));
            EXPECT_NE(away, 1) << "types " << one << " and " << other
                               << " write sets one element apart";
            EXPECT_EQ(away == 0, writingAlike.value(one).contains(other));
        }
    }
}

TEST(ParGenProductType, EveryTypesFileAgainstEveryTypesProgram)
{
    QTemporaryDir dir;
    const QHash<int, QList<int>> writingAlike = typesWritingAlike();
    for (const int madeBy : allProductTypes()) {
        const QString path = writeDefaultParGen(dir, madeBy);
        for (const int program : allProductTypes()) {
            SCOPED_TRACE(QStringLiteral("file of type %1, program of type %2")
                             .arg(madeBy)
                             .arg(program)
                             .toStdString());
            QString error;
            const bool accepted =
                checkParGenProductType(path, QStringLiteral("Plant1"), productRow(program), &error);
            EXPECT_EQ(accepted, writingAlike.value(madeBy).contains(program));
            // Of types that write alike, the message names the first; the elements that
            // decided it follow the first sentence, which scripts match.
            const int named = writingAlike.value(madeBy).constFirst();
            if (!accepted)
                EXPECT_TRUE(error.startsWith(
                    QStringLiteral("Plant1 was made for product type %1 (%2); this program is "
                                   "product type %3 (%4). Its ParGen.xml ")
                        .arg(named)
                        .arg(QLatin1String(productRow(named).swCode))
                        .arg(program)
                        .arg(QLatin1String(productRow(program).swCode))))
                    << error.toStdString();
        }
    }
}

// A file edited by hand, one element taken out or one unknown added, still belongs to the
// type that made it: every other type's program refuses it, unless the file is as near to
// that program's own set (a tie keeps it).
TEST(ParGenProductType, NearestSetTellsTheTypeOfAnEditedFile)
{
    QTemporaryDir dir;
    const QHash<int, QList<int>> writingAlike = typesWritingAlike();
    const QHash<int, QStringList> defaults = defaultElementsOfEveryType(dir);
    for (const int madeBy : allProductTypes()) {
        const QStringList names = defaults.value(madeBy);
        ASSERT_FALSE(names.isEmpty());
        QList<std::pair<QString, QStringList>> files{
            {QStringLiteral("with <Unknown_Setting>"), names + QStringList{"Unknown_Setting"}}};
        for (const QString &name : names) {
            QStringList fewer = names;
            fewer.removeAll(name);
            files.append({QStringLiteral("without <%1>").arg(name), fewer});
        }
        for (const auto &[edit, elements] : files) {
            QHash<int, qsizetype> away;
            for (const int type : allProductTypes())
                away.insert(type, distance(elements, defaults.value(type)));
            const ElementSetDistances distances = elementSetDistances(elements);
            for (const int program : allProductTypes()) {
                SCOPED_TRACE(QStringLiteral("file of type %1 %2, program of type %3")
                                 .arg(madeBy)
                                 .arg(edit)
                                 .arg(program)
                                 .toStdString());
                const bool tie = away.value(program) == 1;
                const std::optional<int> nearer = nearerProductType(distances, program);
                EXPECT_EQ(!nearer, writingAlike.value(madeBy).contains(program) || tie);
                // The type named is the maker's or one as near as it.
                if (nearer) {
                    EXPECT_EQ(away.value(*nearer), 1);
                }
            }
        }
    }
}

// The refusal names both types, then the elements that decided it: those of the program's
// set that the file lacks and those it holds that the program does not write, a few of each
// and how many more, and how far the file is from either set.
TEST(ParGenProductType, RefusalNamesBothTypesAndTheElementsThatDecided)
{
    QTemporaryDir dir;
    const QString path = writeDefaultParGen(dir, 5);
    const QStringList file = elementsOf(path);
    const QStringList own = parGenElementNames(formOf(0));
    const QSet<QString> fileSet(file.cbegin(), file.cend());
    const QSet<QString> ownSet(own.cbegin(), own.cend());
    QStringList lacked;
    for (const QString &name : own) {
        if (!fileSet.contains(name))
            lacked.append(name);
    }
    QStringList added;
    for (const QString &name : file) {
        if (!ownSet.contains(name))
            added.append(name);
    }
    // Enough of each that the lists are cut short.
    ASSERT_GT(lacked.size(), 5);
    ASSERT_GT(added.size(), 5);
    QString error;
    EXPECT_FALSE(
        checkParGenProductType(path, QStringLiteral("configs/Plant1/"), productRow(0), &error));
    EXPECT_EQ(error,
              QStringLiteral("configs/Plant1/ was made for product type 5 (CFG-PnModS); this "
                             "program is product type 0 (CFG-PnCan). Its ParGen.xml lacks %1 "
                             "elements this program writes (%2 and %3 more) and holds %4 elements "
                             "it does not write (%5 and %6 more): it is 0 elements from the set "
                             "of product type 5 (CFG-PnModS) and %7 from this program's.")
                  .arg(lacked.size())
                  .arg(lacked.mid(0, 5).join(QStringLiteral(", ")))
                  .arg(lacked.size() - 5)
                  .arg(added.size())
                  .arg(added.mid(0, 5).join(QStringLiteral(", ")))
                  .arg(added.size() - 5)
                  .arg(lacked.size() + added.size()));
}

// Type 27 writes the elements of type 0 but for the Modbus polls' two: a file of type 0
// that lacks those two is type 27's, and the message says it was those two that decided.
TEST(ParGenProductType, FileWithoutTheElementsItsTypeWritesSaysWhichAreMissing)
{
    QTemporaryDir dir;
    const QHash<int, QStringList> defaults = defaultElementsOfEveryType(dir);
    QStringList missing;
    QStringList kept;
    const QSet<QString> other(defaults.value(27).cbegin(), defaults.value(27).cend());
    for (const QString &name : defaults.value(0))
        (other.contains(name) ? kept : missing).append(name);
    ASSERT_EQ(missing, QStringList({QStringLiteral("PROFINET_ENABLE_MODBUS_POLLS"),
                                    QStringLiteral("PROFINET_MODBUS_POLLS_ADDRESS")}));
    QByteArray bytes = "<Par_Gen>";
    for (const QString &name : kept)
        bytes += "<" + name.toUtf8() + ">0</" + name.toUtf8() + ">";
    bytes += "</Par_Gen>";
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    ASSERT_TRUE(writeAll(path, bytes));
    QString error;
    EXPECT_FALSE(checkParGenProductType(path, QStringLiteral("Plant1"), productRow(0), &error));
    EXPECT_EQ(error, QStringLiteral("Plant1 was made for product type 27 (CFG-PnCanB); this "
                                    "program is product type 0 (CFG-PnCan). Its ParGen.xml lacks "
                                    "2 elements this program writes (%1) and holds none it does "
                                    "not write: it is 0 elements from the set of product type 27 "
                                    "(CFG-PnCanB) and 2 from this program's.")
                         .arg(missing.join(QStringLiteral(", "))));
}

// A file without elements tells nothing, nor does one no nearer to any set than to no
// elements at all (a few elements written by hand, the elements of several types together);
// a file that cannot be read is left to the reader that follows.
TEST(ParGenProductType, FilesThatTellNothingPass)
{
    QTemporaryDir dir;
    const QString modbus = writeDefaultParGen(dir, 4);
    QByteArray bytes = readAll(modbus);
    struct Case
    {
        const char *name;
        QByteArray bytes; // no file when null
    };
    const Case cases[] = {
        {"no file", QByteArray()},
        {"not XML", "<Par_Gen><PROFINET_IP1>"},
        {"empty root", "<Par_Gen/>"},
        {"a few elements", "<Par_Gen><PROFINET_EN_GAT>1</PROFINET_EN_GAT></Par_Gen>"},
        {"several types' elements",
         "<Par_Gen><PROFINET_NB_IN>1</PROFINET_NB_IN><DNETS_NB_IN>1</DNETS_NB_IN>"
         "<PROFIBUS_SLAVE_NB_IN>1</PROFIBUS_SLAVE_NB_IN><MODBUS_MASTER_NB_IN>1</MODBUS_MASTER_NB_IN>"
         "<MODBUS_SLAVE_NB_IN>1</MODBUS_SLAVE_NB_IN><DMX_TYPE>0</DMX_TYPE>"
         "<SNMP_MapType>1</SNMP_MapType></Par_Gen>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
        QFile::remove(path);
        if (!c.bytes.isNull())
            ASSERT_TRUE(writeAll(path, c.bytes));
        ASSERT_NE(c.bytes, bytes);
        QString error;
        EXPECT_TRUE(checkParGenProductType(path, QStringLiteral("Plant1"), productRow(7), &error));
        EXPECT_TRUE(error.isEmpty());
    }
}

} // namespace
