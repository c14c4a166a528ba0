#pragma once

#include "shared/XmlFile.h"

#include <QStringList>
#include <QXmlStreamReader>

// What a pass over an XML file meets, one line for each element with its attributes, each
// text and each end, each at its depth: what the program's pass hands over and what a plain
// QXmlStreamReader pass reads can then be compared line by line.
class XmlPassRecorder : public XmlFileHandler
{
public:
    QStringList events;
    void startElement(int depth, QStringView name, const QXmlStreamAttributes &attributes) override
    {
        QString event = QStringLiteral("%1<%2").arg(depth).arg(name);
        for (const QXmlStreamAttribute &attribute : attributes)
            event += QStringLiteral(" %1=%2").arg(attribute.qualifiedName(), attribute.value());
        events.append(event);
    }
    void text(int depth, QStringView text) override
    {
        events.append(QStringLiteral("%1 %2").arg(depth).arg(text));
    }
    void endElement(int depth) override { events.append(QStringLiteral("%1>").arg(depth)); }
};

// Records a plain QXmlStreamReader pass, as the program's pass hands elements and texts
// over; false when the reader refuses the file.
inline bool recordPlainPass(QXmlStreamReader &reader, XmlPassRecorder &recorder)
{
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            recorder.startElement(depth++, reader.qualifiedName(), reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            recorder.endElement(--depth);
            break;
        case QXmlStreamReader::Characters:
            if (depth > 0)
                recorder.text(depth - 1, reader.text());
            break;
        default:
            break;
        }
    }
    return !reader.hasError();
}
