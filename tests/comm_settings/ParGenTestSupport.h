#pragma once

#include "comm_settings/ParGenFile.h"

#include "FormRows.h"
#include "GlobalsFixture.h"
#include "ProductTypes.h"

#include <gtest/gtest.h>

#include <iterator>

// Sets every value that the file reads back to something other than its default, so that a
// round trip shows each element carried through.
class Scrambler : public ParGenVisitor
{
public:
    void text(const char *name, QString &value, const QString &, const QString &) override
    {
        value = QStringLiteral("%1 <&> %2").arg(QLatin1String(name)).arg(++m_count);
    }
    void flag(const char *, bool &value, bool, bool) override { value = !value; }
    void index(const char *, int &value, const QStringList &items, int, int) override
    {
        value = (value + 1) % items.size();
    }
    void itemText(const char *, int &value, const QStringList &items,
                  int (*)(const QString &)) override
    {
        value = items.size() - 1;
    }
    void versionFlags(int &version) override { version = 1; }
    void textFixedOnRead(const char *, QString &, const QString &) override {}
    void indexFixedOnRead(const char *, int &, int) override {}
    void fixedIndex(const char *, int &, int) override {}
    void writeOnly(const char *, const QString &) override {}
    void dmx(int &direction, QString &channels) override
    {
        direction = 0;
        channels = QStringLiteral("77");
    }

private:
    int m_count = 0;
};

// The product type's values, each changed from its default.
inline ParGenValues scrambledValues(int type)
{
    ParGenValues values;
    applyParGenDefaultsWithoutFile(values, formOf(type));
    Scrambler scrambler;
    visitParGen(scrambler, values, formOf(type));
    return values;
}

// A variant that no product type is yet: type 4's PROFINET / Modbus master, with an SNMP
// agent of its own whose map type is chosen as type 18's. Two sides, each in a box of its
// own, written as rows alone.
inline ParGenForm likeFourWithAnSnmpAgent()
{
    ParGenForm form = formOf(4);
    form.type = noSuchProductType;
    form.groups << ParGenGroup::SnmpMapType{.withoutFile = 1, .top = 415}
                << ParGenGroup::SnmpAgent{};
    form.rules << ParGenRule::SnmpAgentAddress << ParGenRule::SnmpAgentPrivacy;
    return form;
}

// Tables of expectations name sample product types, several that behave alike in one case.
// The case that names the type; nullptr where the table leaves the type out.
template <typename Cases>
auto caseNaming(const Cases &cases, int type) -> decltype(&*std::begin(cases))
{
    for (const auto &c : cases) {
        if (c.types.contains(type))
            return &c;
    }
    return nullptr;
}

// Each type a table names is a row of the product table: a row taken out of the product
// table fails here rather than leaving its expectations unchecked.
template <typename Cases> void expectCasesNameRows(const Cases &cases)
{
    for (const auto &c : cases) {
        for (const int type : c.types)
            EXPECT_NE(productInfo(type), nullptr) << "a case for no product type " << type;
    }
}
