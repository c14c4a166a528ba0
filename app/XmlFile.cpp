#include "XmlFile.h"

#include <QFile>

bool loadXmlFile(const QString &path, QDomDocument *doc, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!doc->setContent(&file, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("%1 is not a valid XML file (line %2, column %3): %4")
                         .arg(path)
                         .arg(line)
                         .arg(column)
                         .arg(message);
        return false;
    }
    return true;
}

QString childElementText(const QDomElement &parent, const QString &name, bool *found)
{
    const QDomElement element = parent.firstChildElement(name);
    if (found)
        *found = !element.isNull();
    return element.text();
}

QString versionComment(const QString &version)
{
    return QStringLiteral("SW_VERSION = ") + version;
}

XmlFileWriter::XmlFileWriter()
    : m_stream(&m_bytes)
{
    m_stream.setAutoFormatting(false);
}

QByteArray XmlFileWriter::finish(const QString &version)
{
    // The stream writes into m_bytes directly; what follows the root is appended by
    // hand so that the line ends stay exactly CR LF.
    // No writeEndDocument(): it would add a bare LF.
    QByteArray out = m_bytes;
    out += "\r\n";
    if (!version.isEmpty()) {
        out += "<!--" + versionComment(version).toUtf8() + "-->";
        out += "\r\n";
    }
    return out;
}
