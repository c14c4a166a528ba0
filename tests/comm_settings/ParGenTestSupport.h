#pragma once

#include "comm_settings/ParGenFile.h"

#include "GlobalsFixture.h"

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
    applyParGenDefaultsWithoutFile(values, type);
    Scrambler scrambler;
    visitParGen(scrambler, values, type);
    return values;
}

// A variant that no product type is yet: type 4's PROFINET / Modbus master, with an SNMP
// agent of its own whose map type is chosen as type 18's. Two sides, each in a box of its
// own, written as rows alone.
inline ParGenForm likeFourWithAnSnmpAgent()
{
    ParGenForm form = *parGenForm(4);
    form.type = 36;
    form.groups << ParGenGroup::SnmpMapType{.withoutFile = 1, .top = 415}
                << ParGenGroup::SnmpAgent{};
    form.rules << ParGenRule::SnmpAgentAddress << ParGenRule::SnmpAgentPrivacy;
    return form;
}
