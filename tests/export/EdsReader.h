#pragma once

// An INI-style reader of EDS files, written for the tests apart from the writer: it
// checks the file's form and the counts and sub-indexes a CANopen tool relies on.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct EdsSection
{
    QString name;
    QMap<QString, QString> values;
};

struct EdsFile
{
    QList<EdsSection> sections;

    const EdsSection *section(const QString &name) const
    {
        for (const EdsSection &s : sections) {
            if (s.name == name)
                return &s;
        }
        return nullptr;
    }
    QString value(const QString &section, const QString &key) const
    {
        const EdsSection *s = this->section(section);
        return s ? s->values.value(key) : QString();
    }
};

// Parses bytes, failing the test where the form is broken: a line not ending in CR LF,
// a byte outside ASCII, a key outside a section, a section or key given twice.
inline EdsFile readEds(const QByteArray &bytes)
{
    EdsFile file;
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    for (const char c : bytes)
        EXPECT_TRUE(quint8(c) < 0x80) << "non-ASCII byte";
    const QList<QByteArray> lines = bytes.split('\n');
    QSet<QString> names;
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        EXPECT_TRUE(line.endsWith('\r')) << "line " << i + 1 << " has no CR";
        const QString text = QString::fromLatin1(line.chopped(line.endsWith('\r') ? 1 : 0));
        if (text.isEmpty())
            continue;
        if (text.startsWith('[')) {
            EXPECT_TRUE(text.endsWith(']')) << text.toStdString();
            const QString name = text.mid(1, text.size() - 2);
            EXPECT_FALSE(names.contains(name.toUpper())) << "section twice: " << name.toStdString();
            names.insert(name.toUpper());
            file.sections.append({name, {}});
            continue;
        }
        const qsizetype equals = text.indexOf('=');
        EXPECT_GT(equals, 0) << text.toStdString();
        EXPECT_FALSE(file.sections.isEmpty()) << "key outside a section: " << text.toStdString();
        if (equals <= 0 || file.sections.isEmpty())
            continue;
        const QString key = text.left(equals);
        EXPECT_FALSE(file.sections.last().values.contains(key))
            << "key twice: " << key.toStdString() << " in "
            << file.sections.last().name.toStdString();
        file.sections.last().values.insert(key, text.mid(equals + 1));
    }
    return file;
}

inline bool readHex(const QString &text, quint32 *value)
{
    if (!text.startsWith("0x"))
        return false;
    bool ok = false;
    *value = text.mid(2).toUInt(&ok, 16);
    return ok;
}

// The objects an object list names, in order; fails the test where its count or
// numbering is wrong.
inline QList<quint32> listedObjects(const EdsFile &file, const QString &list)
{
    QList<quint32> objects;
    const EdsSection *s = file.section(list);
    EXPECT_NE(s, nullptr) << list.toStdString();
    if (!s)
        return objects;
    const int count = s->values.value("SupportedObjects").toInt();
    EXPECT_EQ(s->values.size(), count + 1) << list.toStdString();
    for (int k = 1; k <= count; ++k) {
        quint32 index = 0;
        EXPECT_TRUE(readHex(s->values.value(QString::number(k)), &index))
            << list.toStdString() << " " << k;
        objects.append(index);
    }
    return objects;
}

inline QString objectName(quint32 index)
{
    return QString::number(index, 16).toUpper().rightJustified(4, '0');
}

// The sub-indexes of an object's sub-sections, from their names.
inline QList<quint32> subIndexes(const EdsFile &file, quint32 index)
{
    QList<quint32> subs;
    const QString prefix = objectName(index) + "sub";
    for (const EdsSection &s : file.sections) {
        if (!s.name.startsWith(prefix))
            continue;
        bool ok = false;
        const quint32 sub = s.name.mid(prefix.size()).toUInt(&ok, 16);
        EXPECT_TRUE(ok) << s.name.toStdString();
        subs.append(sub);
    }
    return subs;
}

// The counts and sub-indexes a CANopen tool relies on: every listed object has its
// section and as many sub-sections as its SubNumber says; sub 0 of a PDO object holds
// the number of entries and a generated sub 0 of a manufacturer object its largest
// sub-index; every mapping
// entry names an entry that exists; the PDO counts match the listed PDO objects; every
// section belongs to a listed object.
inline void expectConsistentEds(const EdsFile &file)
{
    QList<quint32> objects = listedObjects(file, "MandatoryObjects");
    const QList<quint32> optional = listedObjects(file, "OptionalObjects");
    const QList<quint32> manufacturer = listedObjects(file, "ManufacturerObjects");
    objects += optional;
    objects += manufacturer;
    EXPECT_EQ(QSet<quint32>(objects.begin(), objects.end()).size(), objects.size())
        << "an object listed twice";

    const auto countIn = [&](quint32 first, quint32 last) {
        return int(std::count_if(optional.begin(), optional.end(),
                                 [&](quint32 i) { return i >= first && i <= last; }));
    };
    const int rx = file.value("DeviceInfo", "NrOfRXPDO").toInt();
    const int tx = file.value("DeviceInfo", "NrOfTXPDO").toInt();
    EXPECT_EQ(countIn(0x1400, 0x15FF), rx);
    EXPECT_EQ(countIn(0x1600, 0x17FF), rx);
    EXPECT_EQ(countIn(0x1800, 0x19FF), tx);
    EXPECT_EQ(countIn(0x1A00, 0x1BFF), tx);

    QSet<QString> owned = {"FILEINFO",           "DEVICEINFO",       "COMMENTS",
                           "DUMMYUSAGE",         "MANDATORYOBJECTS", "OPTIONALOBJECTS",
                           "MANUFACTUREROBJECTS"};
    for (const quint32 index : objects) {
        const QString name = objectName(index);
        SCOPED_TRACE(name.toStdString());
        const EdsSection *object = file.section(name);
        ASSERT_NE(object, nullptr);
        owned.insert(name);
        const QList<quint32> subs = subIndexes(file, index);
        for (const quint32 sub : subs)
            owned.insert(name + "SUB" + QString::number(sub, 16).toUpper());
        if (!object->values.contains("SubNumber")) {
            EXPECT_TRUE(subs.isEmpty());
            continue;
        }
        EXPECT_EQ(object->values.value("SubNumber").toInt(), subs.size());
        ASSERT_FALSE(subs.isEmpty());
        EXPECT_EQ(subs.first(), 0u) << "sub 0 first";
        const quint32 largest = *std::max_element(subs.begin(), subs.end());
        quint32 sub0 = 0;
        const QString sub0Name = name + "sub0";
        const bool pdoObject = (index >= 0x1600 && index <= 0x17FF) ||
                               (index >= 0x1A00 && index <= 0x1BFF) ||
                               (index >= 0x7000 && index <= 0x70FF && optional.contains(index));
        // A manufacturer object whose rows start above sub 0 gets a sub 0 that counts its
        // entries; one whose rows include sub 0 keeps that row's variable there.
        const bool countingSub0 =
            pdoObject || (manufacturer.contains(index) &&
                          file.value(sub0Name, "ParameterName") == "Largest Sub-Index supported");
        if (countingSub0) {
            EXPECT_TRUE(readHex(file.value(sub0Name, "DefaultValue"), &sub0));
            EXPECT_EQ(sub0, largest);
        }
        if (pdoObject) {
            // Entries 1 to n, each exactly once.
            for (quint32 j = 1; j <= largest; ++j)
                EXPECT_TRUE(subs.contains(j)) << j;
        }
        if ((index >= 0x1600 && index <= 0x17FF) || (index >= 0x1A00 && index <= 0x1BFF)) {
            for (quint32 j = 1; j <= largest; ++j) {
                quint32 entry = 0;
                ASSERT_TRUE(readHex(
                    file.value(name + "sub" + QString::number(j, 16).toUpper(), "DefaultValue"),
                    &entry));
                EXPECT_EQ(entry & 0xFF, 8u) << "one byte per entry";
                const quint32 mapped = entry >> 16;
                EXPECT_TRUE(optional.contains(mapped)) << objectName(mapped).toStdString();
                EXPECT_TRUE(subIndexes(file, mapped).contains((entry >> 8) & 0xFF));
            }
        }
    }
    for (const EdsSection &s : file.sections)
        EXPECT_TRUE(owned.contains(s.name.toUpper()))
            << "section of no listed object: " << s.name.toStdString();
}
