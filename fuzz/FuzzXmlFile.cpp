// The shared XML readers, which every configuration file passes through: the streaming
// readers must take and refuse exactly what the document loader did, with the same
// messages, and give the same texts and rows.

#include "FuzzSupport.h"

#include "shared/XmlFile.h"

#include <QDomDocument>
#include <QSet>

namespace {

class Counter : public XmlFileHandler
{
public:
    void startElement(int depth, QStringView, const QXmlStreamAttributes &) override
    {
        requireProperty(depth == m_open, "an element opens one level below the open one");
        ++m_open;
    }
    void text(int depth, QStringView) override
    {
        requireProperty(depth == m_open - 1, "a text lies in the open element");
    }
    void endElement(int depth) override
    {
        --m_open;
        requireProperty(depth == m_open, "an element closes at its own level");
    }

private:
    int m_open = 0;
};

bool sameAttributes(const XmlRow &row, QDomElement element)
{
    const QDomNamedNodeMap attributes = element.attributes();
    if (row.element != element.tagName() || row.attributes.size() != attributes.count())
        return false;
    for (const auto &[name, value] : row.attributes) {
        const QDomAttr attribute = element.attributeNode(name);
        if (attribute.isNull() || attribute.value() != value)
            return false;
    }
    return true;
}

bool sameRows(const QList<XmlRow> &rows, const QDomElement &parent)
{
    qsizetype i = 0;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement(), ++i) {
        if (i >= rows.size() || !sameAttributes(rows.at(i), e))
            return false;
    }
    return i == rows.size();
}

void compare(const QString &path)
{
    QDomDocument doc;
    QString domError;
    const bool loaded = loadXmlFile(path, &doc, &domError);
    XmlElementTexts texts;
    QString textsError;
    XmlTable table;
    QString tableError;
    Counter counter;
    QString handlerError;
    requireProperty(texts.read(path, &textsError) == loaded &&
                        table.read(path, &tableError) == loaded &&
                        readXmlFile(path, counter, &handlerError) == loaded,
                    "the streaming readers take what the document loader takes");
    requireProperty(textsError == domError && tableError == domError && handlerError == domError,
                    "the streaming readers refuse with the document loader's message");
    if (!loaded)
        return;

    const QDomElement root = doc.documentElement();
    requireProperty(table.rootName() == root.tagName(), "the same root");
    requireProperty(sameRows(table.rows(), root), "the same rows under the root");
    QStringList names;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString name = e.tagName();
        if (names.contains(name))
            continue;
        names.append(name);
        const QDomElement first = root.firstChildElement(name);
        const std::optional<QString> text = first.firstChildElement().isNull()
                                                ? std::optional<QString>(first.text())
                                                : std::nullopt;
        requireProperty(texts.contains(name) && texts.text(name) == text &&
                            texts.allText(name) == first.text(),
                        "the same text of each child of the root");
        const QList<XmlRow> *section = table.sectionRows(name);
        requireProperty(section && sameRows(*section, first), "the same rows of each section");
    }
    requireProperty(texts.names() == names, "the same children of the root");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    compare(writeFuzzFile(QStringLiteral("ParGen.xml"),
                          QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    return 0;
}
