#pragma once

#include "TestSupport.h"

#include "device/UpdateJobFile.h"
#include "device/Updater.h"

#include <QDir>
#include <QFile>
#include <QStringList>

// A stand-in for an external updater: a script of the updater's name that records the
// folder it was started in, in the file beside it named as it plus ".cwd", and its arguments,
// each ended by a NUL byte, in the one named as it plus ".args".
inline QString installFakeUpdater(const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    writeAll(path, "#!/bin/sh\npwd -P > \"$0.cwd\"\n"
                   "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args\"\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::remove(path + QStringLiteral(".args"));
    QFile::remove(path + QStringLiteral(".cwd"));
    return path;
}

// The folder the fake updater at path was started in on its last run, its links resolved.
inline QString recordedWorkingDirectory(const QString &path)
{
    return QString::fromLocal8Bit(readAll(path + QStringLiteral(".cwd"))).trimmed();
}

inline bool fakeUpdaterRan(const QString &path)
{
    return QFile::exists(path + QStringLiteral(".args"));
}

// The arguments the fake updater at path received on its last run.
inline QStringList recordedArguments(const QString &path)
{
    QByteArray bytes = readAll(path + QStringLiteral(".args"));
    QStringList arguments;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\0') {
            arguments.append(QString::fromUtf8(bytes.mid(start, i - start)));
            start = i + 1;
        }
    }
    return arguments;
}

// Stand-ins for every firmware image an update of the gateway may have its updater write,
// whichever SNMP map the configuration chooses, in masterDir.
inline void installFirmwareImages(const QString &masterDir, const ProductInfo &product)
{
    QDir().mkpath(masterDir);
    QStringList images;
    if (product.updater.firmwareImage)
        images.append(masterDir + QLatin1Char('/') + QLatin1String(product.updater.firmwareImage));
    for (const int mapType : {0, 1}) {
        JobFileInput input;
        input.product = &product;
        input.masterDir = masterDir;
        input.mapType = mapType;
        images += jobFirmwareFiles(input);
    }
    for (const QString &image : images)
        writeAll(image, "firmware image");
}
