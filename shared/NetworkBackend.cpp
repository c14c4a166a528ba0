/*
 * Keeps the source of the network backend, calls it on first use and holds on to the result,
 * failure included, until another source is set. One mutex guards all of it and stays locked while
 * the source runs, so a source must not call back into these functions.
 */
#include "NetworkBackend.h"

#include <mutex>

namespace {

struct Registry
{
    std::mutex mutex;
    NetworkBackendSource source;
    bool tried = false;
    NetworkBackend *backend = nullptr;
    QString failure;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void setNetworkBackendSource(NetworkBackendSource source)
{
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.source = std::move(source);
    r.tried = false;
    // The former backend is forgotten, not deleted.
    r.backend = nullptr;
    r.failure.clear();
}

NetworkBackend *networkBackend(QString *error)
{
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.tried) {
        r.tried = true;
        if (r.source)
            r.backend = r.source(&r.failure);
        if (!r.backend && r.failure.isEmpty())
            r.failure = QStringLiteral("the network functions are not available");
    }
    if (!r.backend && error)
        *error = r.failure;
    return r.backend;
}
