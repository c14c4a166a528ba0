#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(path, reason);
}

bool renameOver(const QString &from, const QString &to, QString *reason)
{
    std::error_code ec;
    std::filesystem::rename(from.toStdString(), to.toStdString(), ec);
    if (ec && reason)
        *reason = QString::fromStdString(ec.message());
    return !ec;
}

} // namespace

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // Writing in place could leave half a file behind; never fall back to it.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = cannotWrite(path, file.errorString());
        return false;
    }
    // The flush is checked here because commit() does not notice a buffered write
    // that fails only when it reaches the disk: it would put a cut-off file in place.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = cannotWrite(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}

bool writeFilesWhole(const QList<std::pair<QString, QByteArray>> &files, QString *error)
{
    struct Pending {
        QString target;
        QString temp;
        QString backup;
        bool replaced = false;
    };
    QList<Pending> pending;

    auto discard = [&pending] {
        for (const Pending &p : pending) {
            if (!p.temp.isEmpty())
                QFile::remove(p.temp);
        }
    };

    for (const auto &[path, bytes] : files) {
        QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
        temp.setAutoRemove(false);
        if (!temp.open()) {
            if (error)
                *error = cannotWrite(path, temp.errorString());
            discard();
            return false;
        }
        pending.append({path, temp.fileName(), QString()});
        // QTemporaryFile creates owner-only files; the updater and the user expect
        // the permissions of any other file written here.
        temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                            | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (temp.write(bytes) != bytes.size() || !temp.flush()) {
            if (error)
                *error = cannotWrite(path, temp.errorString());
            temp.close();
            discard();
            return false;
        }
        temp.close();
    }

    auto rollBack = [&pending] {
        for (Pending &p : pending) {
            if (p.replaced) {
                if (p.backup.isEmpty())
                    QFile::remove(p.target);
                else
                    renameOver(p.backup, p.target, nullptr);
            } else if (!p.backup.isEmpty()) {
                renameOver(p.backup, p.target, nullptr);
            }
            QFile::remove(p.temp);
        }
    };

    for (Pending &p : pending) {
        QString reason;
        if (QFileInfo::exists(p.target)) {
            // Keep the old file under a free name until every new one is in place.
            QTemporaryFile reserve(p.target + QStringLiteral(".old.XXXXXX"));
            if (!reserve.open()) {
                if (error)
                    *error = cannotWrite(p.target, reserve.errorString());
                rollBack();
                return false;
            }
            reserve.setAutoRemove(false);
            const QString backup = reserve.fileName();
            reserve.close();
            if (!renameOver(p.target, backup, &reason)) {
                QFile::remove(backup);
                if (error)
                    *error = cannotWrite(p.target, reason);
                rollBack();
                return false;
            }
            p.backup = backup;
        }
        if (!renameOver(p.temp, p.target, &reason)) {
            if (error)
                *error = cannotWrite(p.target, reason);
            rollBack();
            return false;
        }
        p.replaced = true;
    }
    for (const Pending &p : pending) {
        if (!p.backup.isEmpty())
            QFile::remove(p.backup);
    }
    return true;
}
