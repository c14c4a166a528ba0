#pragma once

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

// The floor of every reader of an XML file: one plain stream pass over the file at path
// that reads each attribute's name and value as a view and does nothing with them. The
// empty text when the pass got through, else why not.
inline QString streamPassOverAttributes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            QStringView name = attribute.qualifiedName();
            QStringView value = attribute.value();
            benchmark::DoNotOptimize(name);
            benchmark::DoNotOptimize(value);
        }
    }
    return reader.hasError() ? reader.errorString() : QString();
}

// Times the stream pass over the file at path: the floor a reader's benchmark stands beside.
inline void timeStreamPass(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        const QString error = streamPassOverAttributes(path);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}
