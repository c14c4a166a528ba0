// The shared XML loader, which every configuration file passes through, and what its
// callers do with the tree: look up children and their texts, walk every node.

#include "FuzzSupport.h"

#include "shared/XmlFile.h"

#include <QDomDocument>

namespace {

// Visits every node the way the readers do, each element's texts and attributes.
void walk(const QDomNode &node)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement()) {
            const QDomElement element = child.toElement();
            (void)element.text();
            (void)childElementText(element, QStringLiteral("row"));
            const QDomNamedNodeMap attributes = element.attributes();
            for (int i = 0; i < attributes.count(); ++i)
                (void)firstUnstorableCharacter(attributes.item(i).nodeValue());
        }
        walk(child);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path =
        writeFuzzFile(QStringLiteral("ParGen.xml"),
                      QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    QDomDocument doc;
    QString error;
    if (loadXmlFile(path, &doc, &error)) {
        if (doc.documentElement().isNull())
            __builtin_trap(); // a load that succeeds always has its root
        walk(doc);
    } else if (error.isEmpty()) {
        __builtin_trap(); // a refusal always says why
    }
    return 0;
}
