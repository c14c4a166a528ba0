/*
 * Table-driven checks of how a GSDML file name is put together, which user parts are accepted and
 * which folder the file goes to. A name is the prefix of the product row, the user part and the
 * date, ending in .xml; the folder comes from a path that was picked. The three steps are tested
 * apart, so a failure points at the step that caused it.
 */
#include "export/GsdmlFileName.h"
#include "export/GsdmlTemplates.h"

#include "ProductTypes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct NameCase
{
    const char *what;
    int productType;
    QString userPart;
    QDate date;
    const char *expected;
};

const QDate december15(2026, 12, 15);

// An underscore is added only when the user part is not blank and does not begin with one: "plant"
// and "_plant" both end up as "_plant". Blanks matter only for deciding whether the part is empty,
// so " plant " keeps its own on both sides.
const NameCase nameCases[] = {
    {"empty user part", 7, "", december15, "GSDML-V2.31-Korvan-GW-PnNmea-20261215.xml"},
    {"blank user part", 7, "   ", december15, "GSDML-V2.31-Korvan-GW-PnNmea-20261215.xml"},
    {"control characters only count as blank", 7, "\t ", december15,
     "GSDML-V2.31-Korvan-GW-PnNmea-20261215.xml"},
    {"leading underscore kept", 7, "_plant", december15,
     "GSDML-V2.31-Korvan-GW-PnNmea_plant-20261215.xml"},
    {"underscore added", 7, "plant", december15, "GSDML-V2.31-Korvan-GW-PnNmea_plant-20261215.xml"},
    {"user part untrimmed", 7, " plant ", december15,
     "GSDML-V2.31-Korvan-GW-PnNmea_ plant -20261215.xml"},
    {"month and day zero-padded", 7, "", QDate(2027, 3, 5),
     "GSDML-V2.31-Korvan-GW-PnNmea-20270305.xml"},
    {"type 25 without hyphen", 25, "", december15, "GSDML-V2.31-Korvan-GWPnModMB-20261215.xml"},
    {"type 26 without hyphen", 26, "", december15, "GSDML-V2.31-Korvan-GWPnModSB-20261215.xml"},
    {"type 29 without hyphen", 29, "x", december15, "GSDML-V2.31-Korvan-GWDmxPnB_x-20261215.xml"},
    {"type 22 model code after GW", 22, "", december15, "GSDML-V2.31-Korvan-GW-DmxPn-20261215.xml"},
    {"type 0", 0, "", december15, "GSDML-V2.31-Korvan-GW-PnCan-20261215.xml"},
    {"type 31", 31, "", december15, "GSDML-V2.31-Korvan-GW-EthPn-20261215.xml"},
    {"type without a document keeps the bare prefix", 16, "", december15,
     "GSDML-V2.25-Korvan--20261215.xml"},
    {"type 2004 without a document", 2004, "", december15, "GSDML-V2.25-Korvan--20261215.xml"},
};

TEST(GsdmlFileName, ComposesPrefixUserPartAndDate)
{
    for (const NameCase &c : nameCases) {
        SCOPED_TRACE(c.what);
        // Types 16 and 2004 show that a row without a document still yields a prefix; with an
        // empty user part, two dashes then stand side by side before the date.
        EXPECT_EQ(composeGsdmlFileName(gsdmlFileNamePrefix(productRow(c.productType)), c.userPart,
                                       gsdmlDateSuffix(c.date)),
                  QString::fromLatin1(c.expected));
    }
}

struct UserPartCase
{
    const char *what;
    QString userPart;
    bool valid;
};

// Dots are refused when they are the whole part but accepted inside a word. Blanks alone are valid
// because the composed name leaves them out.
const UserPartCase userPartCases[] = {
    {"empty is left out", "", true},
    {"blanks are left out", "  ", true},
    {"a word", "plant 2", true},
    {"dots inside a word", "v1.2..3", true},
    {"slash refused", "a/b", false},
    {"backslash refused", "a\\b", false},
    {"climbing out refused", "../up", false},
    {"dot refused", ".", false},
    {"dot dot refused", "..", false},
    {"tab inside refused", "a\tb", false},
    {"control character refused", QString("a") + QChar(0x01), false},
    {"line feed refused", "a\nb", false},
};

TEST(GsdmlFileName, UserPartMustStayOneFileName)
{
    for (const UserPartCase &c : userPartCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isValidGsdmlUserPart(c.userPart), c.valid);
    }
}

TEST(GsdmlFileName, OnlyTheFolderOfTheChosenPathCounts)
{
    const QString name = "GSDML-V2.31-Korvan-GW-PnNmea-20261215.xml";
    EXPECT_EQ(gsdmlExportPath("/work/cfg/other.xml", name), "/work/cfg/" + name);
    EXPECT_EQ(gsdmlExportPath("/work/cfg/" + name, name), "/work/cfg/" + name);
    // In the root folder the path already ends in a slash, and a second one must not appear.
    EXPECT_EQ(gsdmlExportPath("/other.xml", name), "/" + name);
}

} // namespace
