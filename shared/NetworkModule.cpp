/*
 * Makes a source that loads the network module and asks its entry function for the backend. The
 * path is fixed when the source is made, but the file is looked at only when the source is called.
 * The source writes its reason through error without a test, so error must not be null.
 */
#include "NetworkModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

NetworkBackendSource networkModuleSource(const QString &folder)
{
    return [path = QDir(folder).filePath(QLatin1String(networkModuleFileName))](QString *error) {
        const auto fail = [&](const QString &reason) -> NetworkBackend * {
            *error = QStringLiteral("The network functions cannot be used: the network module "
                                    "%1 cannot be loaded: %2")
                         .arg(QDir::toNativeSeparators(path), reason);
            return nullptr;
        };
        if (!QFileInfo(path).isFile())
            return fail(QStringLiteral("it is missing"));
        // Never unloaded: the backend and its sockets live until the program ends.
        QLibrary library(path);
        if (!library.load())
            return fail(library.errorString());
        using Entry = NetworkBackend *(*)();
        // The symbol carries no type, so Entry must match the signature of the exported function.
        const auto entry = reinterpret_cast<Entry>(library.resolve(networkModuleEntry));
        if (!entry)
            return fail(QStringLiteral("it has no entry %1").arg(QLatin1String(networkModuleEntry)));
        return entry();
    };
}
