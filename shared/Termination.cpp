#include "Termination.h"

#include <QFile>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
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

// Only async-signal-safe calls from here on: it runs in the handler.
void endProgram(int signal)
{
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
