// The offsets window on the largest offsets file a configuration can hold (64 slaves that
// each exchange 1438 bytes both ways, every byte placed and named, about 7 MB). Run by
// hand, never by CTest, from a Release build:
//
//   <build>/tests/tables_can/BenchDefOffsetWindow [--runs N]
//
// Each run opens the window in a process of its own and prints the time from show() to
// the window's first expose with its grids filled, the time close() takes, and the
// process's peak memory (VmHWM) with the window open. In the same run, the same file goes
// through libxml2's streaming reader (`xmllint --stream --noout`) as the floor of the
// shown time. Run it under a session bus with the accessibility bridge on to see the
// close with a screen reader's bus listening, for instance:
//
//   QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 dbus-run-session -- <build>/.../BenchDefOffsetWindow

#include "shared/ULanguage.h"
#include "shared/WindowLook.h"
#include "shared/Workspace.h"
#include "tables_can/DeviceNetEditors.h"

#include "LargestOffsets.h"

#include "Median.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

qint64 peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// One opening of the window in this process on the workspace at exeDir: "shown_ms
// close_ms peak_kb".
int openOnce(int argc, char **argv, const QString &exeDir)
{
    QApplication app(argc, argv);
    useWindowLookStyle();
    std::optional<ProgramState> state = LargestOffsets::stateIn(exeDir);
    if (!state)
        return EXIT_FAILURE;
    Load_Default_Texts();
    TFDefOffset window(*state);
    QElapsedTimer clock;
    clock.start();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 600000))
        return EXIT_FAILURE;
    const qint64 shown = clock.elapsed();
    const qint64 peak = peakMemoryKb();
    clock.restart();
    window.close();
    QCoreApplication::processEvents();
    const qint64 closed = clock.elapsed();
    std::printf("%lld %lld %lld\n", static_cast<long long>(shown), static_cast<long long>(closed),
                static_cast<long long>(peak));
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--open")
        return openOnce(argc, argv, QString::fromLocal8Bit(argv[2]));

    int runs = 5;
    if (argc == 3 && std::string(argv[1]) == "--runs")
        runs = std::max(1, std::atoi(argv[2]));
    QCoreApplication app(argc, argv);
    QTemporaryDir workspace;
    if (!workspace.isValid())
        return EXIT_FAILURE;
    const std::optional<ProgramState> state = LargestOffsets::open(workspace.path());
    if (!state)
        return EXIT_FAILURE;
    const QString offsetsPath = state->configuration.File_DNETM_DefOff;

    std::vector<double> floor, shown, closed, peak;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        if (QProcess::execute(
                QStringLiteral("xmllint"),
                {QStringLiteral("--stream"), QStringLiteral("--noout"), offsetsPath}) != 0) {
            std::fprintf(stderr, "xmllint is needed (Debian: libxml2-utils)\n");
            return EXIT_FAILURE;
        }
        floor.push_back(double(clock.elapsed()));

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--open"), workspace.path()});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "the window did not open: %s\n",
                         child.readAllStandardError().constData());
            return EXIT_FAILURE;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 3)
            return EXIT_FAILURE;
        shown.push_back(figures[0].toDouble());
        closed.push_back(figures[1].toDouble());
        peak.push_back(figures[2].toDouble() / 1024);
    }
    std::printf("offsets file %lld bytes, %d runs\n", QFileInfo(offsetsPath).size(), runs);
    std::printf("xmllint --stream   %8.0f ms\n", median(floor));
    std::printf("window shown       %8.0f ms  (%.2f x xmllint)\n", median(shown),
                median(shown) / std::max(1.0, median(floor)));
    std::printf("window closed      %8.0f ms\n", median(closed));
    std::printf("peak memory        %8.0f MB\n", median(peak));
    return EXIT_SUCCESS;
}
