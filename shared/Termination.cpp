#include "Termination.h"

#include <QFile>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Termination {

namespace {

constexpr int terminatingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The depth of the deferring scopes in the low bits, and whether a signal has come.
constexpr unsigned signalCame = 1u << 31;
constexpr unsigned depthMask = signalCame - 1;
std::atomic<unsigned> state{0};
std::atomic<int> pendingSignal{0};

// Paths to remove, each a copy made outside the handler: the handler only reads them.
std::array<std::atomic<char *>, 8> removals{};

// A held lock file: its path and the descriptor that holds it.
struct HeldLock
{
    char *path;
    int fd;
};
std::array<std::atomic<HeldLock *>, 8> heldLocks{};

// Only async-signal-safe calls from here on: it runs in the handler.
void endProgram(int signal)
{
    for (std::atomic<HeldLock *> &slot : heldLocks) {
        if (const HeldLock *held = slot.load())
            releaseLockFile(held->path, held->fd);
    }
    for (std::atomic<char *> &slot : removals) {
        if (const char *path = slot.load())
            ::unlink(path);
    }
    std::signal(signal, SIG_DFL);
    // In the handler the signal is blocked until it returns, and then ends the program;
    // outside it, it ends the program here.
    ::raise(signal);
}

void onSignal(int signal)
{
    pendingSignal.store(signal);
    const unsigned before = state.fetch_or(signalCame);
    // Inside a deferring scope: the last scope to end ends the program. After an earlier
    // signal: the program is ending already.
    if ((before & depthMask) != 0 || (before & signalCame) != 0)
        return;
    endProgram(signal);
}

} // namespace

void install()
{
    for (const int signal : terminatingSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onSignal;
        ::sigemptyset(&action.sa_mask);
        for (const int other : terminatingSignals)
            ::sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

DeferTermination::DeferTermination()
{
    const unsigned before = state.fetch_add(1);
    // A handler on another thread is ending the program right now: wait for the end rather
    // than start work it would cut short.
    if ((before & signalCame) != 0 && (before & depthMask) == 0) {
        for (;;)
            ::pause();
    }
}

DeferTermination::~DeferTermination()
{
    const unsigned before = state.fetch_sub(1);
    if ((before & depthMask) == 1 && (before & signalCame) != 0)
        endProgram(pendingSignal.load());
}

bool removeOnTermination(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // While the copy is put in, no signal may find the list half changed.
    DeferTermination defer;
    for (std::atomic<char *> &slot : removals) {
        if (slot.load() == nullptr) {
            slot.store(::strdup(native.constData()));
            return true;
        }
    }
    return false;
}

bool releaseLockOnTermination(const QString &path, int fd)
{
    const QByteArray native = QFile::encodeName(path);
    DeferTermination defer;
    for (std::atomic<HeldLock *> &slot : heldLocks) {
        if (slot.load() == nullptr) {
            slot.store(new HeldLock{::strdup(native.constData()), fd});
            return true;
        }
    }
    return false;
}

void forgetLockOnTermination(int fd)
{
    DeferTermination defer;
    for (std::atomic<HeldLock *> &slot : heldLocks) {
        HeldLock *held = slot.load();
        if (held && held->fd == fd) {
            slot.store(nullptr);
            std::free(held->path);
            delete held;
            return;
        }
    }
}

void releaseLockFile(const char *path, int fd)
{
    struct stat held {};
    const bool known = ::fstat(fd, &held) == 0;
    ::close(fd);
    if (!known)
        return;
    // Another process may still hold the lock through a descriptor it inherited (the
    // updater) or may have taken it the moment it was let go: the file is removed only when
    // it is still the one that was held and a fresh lock on it shows no one holds it, so that
    // no later run ever locks a new file while the old one is held.
    const int again = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (again < 0)
        return;
    struct stat named {};
    if (::fstat(again, &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino
        && ::flock(again, LOCK_EX | LOCK_NB) == 0)
        ::unlink(path);
    ::close(again);
}

void forgetOnTermination(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    DeferTermination defer;
    for (std::atomic<char *> &slot : removals) {
        char *held = slot.load();
        if (held && native == held) {
            slot.store(nullptr);
            std::free(held);
            return;
        }
    }
}

} // namespace Termination
