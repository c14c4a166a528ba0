#include "StartProgram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Watches a detached process. The process is not our child (it was detached so that
// it outlives us and is never killed with us), so its end is seen through a pidfd,
// or, on kernels without one, by its pid disappearing or turning into a zombie.
class ProcessWatch
{
public:
    explicit ProcessWatch(qint64 pid)
        : m_pid(pid)
    {
#ifdef SYS_pidfd_open
        m_fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
        if (m_fd < 0 && errno == ESRCH)
            m_gone = true;
#endif
    }
    ~ProcessWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ProcessWatch(const ProcessWatch &) = delete;
    ProcessWatch &operator=(const ProcessWatch &) = delete;

    // Waits up to timeoutMs for the process to end; true when it has ended.
    bool waitEnded(int timeoutMs)
    {
        if (m_gone)
            return true;
        if (m_fd >= 0) {
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, timeoutMs);
            return ready > 0;
        }
        if (endedByPid())
            return true;
        QThread::msleep(timeoutMs);
        return endedByPid();
    }

private:
    bool endedByPid() const
    {
        if (::kill(pid_t(m_pid), 0) != 0 && errno == ESRCH)
            return true;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        const qsizetype paren = line.lastIndexOf(')');
        return paren >= 0 && line.size() > paren + 2 && line.at(paren + 2) == 'Z';
    }

    qint64 m_pid;
    int m_fd = -1;
    bool m_gone = false;
};

} // namespace

ProgramRun Start_Program(const QString &NomeSW, const QStringList &Parameter, uint8_t tipo,
                         std::chrono::milliseconds limit, const std::function<void()> &whileWaiting)
{
    Q_UNUSED(tipo);
    ProgramRun run;
    QProcess process;
    process.setProgram(NomeSW);
    process.setArguments(Parameter);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached(&run.pid)) {
        run.outcome = ProgramOutcome::NotStarted;
        run.error = QStringLiteral("Cannot start %1: %2").arg(NomeSW, process.errorString());
        return run;
    }

    ProcessWatch watch(run.pid);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (watch.waitEnded(10)) {
            run.outcome = ProgramOutcome::Finished;
            return run;
        }
        if (clock.elapsed() >= limit.count()) {
            run.outcome = ProgramOutcome::TimedOut;
            return run;
        }
        if (whileWaiting)
            whileWaiting();
    }
}
