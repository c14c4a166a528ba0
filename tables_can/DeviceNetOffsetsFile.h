#pragma once

#include "shared/XmlFile.h"

#include <optional>

// "DNETM_DefOff.xml": under the root one element per slave of the network table
// ("DNETM_Net.xml"), the k-th for the k-th slave whatever its name; in it the first
// "ByteIN" and the first "ByteOUT" element hold the slave's input and output bytes, one
// row element per byte, row j for byte j. The offsets editor and the compiler read the
// file through one reader of that layout, each with its own policy for the rows.

enum class DnetDirection { In, Out };

// The element of a slave's bytes of direction: "ByteIN" or "ByteOUT".
const char *dnetGroupName(DnetDirection direction);

class DnetOffsetsReader : private XmlFileHandler
{
public:
    // Reads the file at path, handing each row of a slave's byte groups to byteRow: false,
    // with readXmlFile's message in *error, when it cannot be read whole.
    bool read(const QString &path, QString *error);

protected:
    ~DnetOffsetsReader() override = default;

    // Row byte of the bytes of direction of the slave element slave, both counted from 0.
    virtual void byteRow(int slave, DnetDirection direction, int byte,
                         const QXmlStreamAttributes &attributes) = 0;

private:
    void startElement(int depth, QStringView name, const QXmlStreamAttributes &attributes) override;
    void endElement(int depth) override;

    int m_slave = -1;
    // The direction whose rows the open group holds; none in any other element.
    std::optional<DnetDirection> m_group;
    int m_row = 0;
    // Whether the open slave has begun its ByteIN and its ByteOUT group.
    bool m_inSeen = false;
    bool m_outSeen = false;
};
