// Start-up time of the configurator against a bare Qt window. Run by hand, never by
// CTest, from a Release build, on a machine that is otherwise idle (other load moves
// both medians, and their ratio with them):
//
//   cmake -S . -B <build> -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build <build> --target BenchProgramStart
//   <build>/tests/program/BenchProgramStart [--starts N] [--verbose]
//
// Every start copies the executable into a fresh folder, as a new user would, and takes
// the time from just before exec to the first mapping of its main window. The starts
// alternate between the program and BenchBareWindow, a QApplication with one empty
// QWidget of the main window's size, started the same way. Printed: both medians and
// the program's median as a multiple of the bare window's. --program and --bare take
// other executables in their places (on xcb), for instance two builds to compare.
//
// Where Xvfb and dbus-launch are installed, both run on xcb, on an Xvfb server of their
// own (on a free display) with a session bus and a runtime folder of their own, and the
// mapping is seen at the X server: SubstructureNotify on the root window, the first
// MapNotify after the start. Nothing in the program knows it is measured. Elsewhere both
// run offscreen, in a child forked from here that reports the window's first expose;
// such a start loads no libraries, so that figure is rougher. Accessibility stays off, as
// most users have it: NO_AT_BRIDGE=1, QT_LINUX_ACCESSIBILITY_ALWAYS_ON and
// QT_ACCESSIBILITY unset.

#include "program/ProgramAssembly.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"
#include "shell/TFTessalineFirmWare.h"

#include "Median.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace fs = std::filesystem;

namespace {

// CLOCK_MONOTONIC: one clock for this process and every child.
using Clock = std::chrono::steady_clock;

constexpr int startTimeoutMs = 20000;

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Options
{
    int starts = 15;
    bool verbose = false;
    std::string program = TESSALINE_EXE;
    std::string bare = BARE_WINDOW_EXE;
};

bool parseOptions(int argc, char **argv, Options *options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--starts" && i + 1 < argc) {
            options->starts = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--verbose") {
            options->verbose = true;
        } else if (arg == "--program" && i + 1 < argc) {
            options->program = argv[++i];
        } else if (arg == "--bare" && i + 1 < argc) {
            options->bare = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--starts N] [--verbose] [--program <executable>]"
                         " [--bare <executable>]\n",
                         argv[0]);
            return false;
        }
    }
    return true;
}

bool onPath(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t begin = 0;
    while (begin <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', begin), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(begin, end - begin)) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        begin = end + 1;
    }
    return false;
}

// The caller's environment with some variables set and others removed.
class Environment
{
public:
    Environment()
    {
        for (char **e = environ; *e; ++e) {
            const std::string entry = *e;
            const size_t eq = entry.find('=');
            if (eq != std::string::npos)
                m_vars[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    void set(const std::string &name, const std::string &value) { m_vars[name] = value; }
    void unset(const std::string &name) { m_vars.erase(name); }
    // Storage for execve; valid until the next change.
    char **entries()
    {
        m_strings.clear();
        for (const auto &[name, value] : m_vars)
            m_strings.push_back(name + '=' + value);
        m_pointers.clear();
        for (std::string &s : m_strings)
            m_pointers.push_back(s.data());
        m_pointers.push_back(nullptr);
        return m_pointers.data();
    }

private:
    std::map<std::string, std::string> m_vars;
    std::vector<std::string> m_strings;
    std::vector<char *> m_pointers;
};

// Starts program (looked up on PATH when it has no slash) with its output on stdoutFd,
// or thrown away with -1; stderr thrown away unless keepStderr.
pid_t spawn(const std::string &program, std::vector<std::string> args, Environment &env,
            int stdoutFd = -1, bool keepStderr = false)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!keepStderr)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    args.insert(args.begin(), program);
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error =
        posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), env.entries());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Reads from fd until it closes, done says the text is whole or the time runs out.
std::string readFor(int fd, int timeoutMs,
                    const std::function<bool(const std::string &)> &done = nullptr)
{
    std::string text;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (poll(&p, 1, int(std::max<long>(1, left.count()))) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
        if (done && done(text))
            break;
    }
    return text;
}

// A folder of its own for one start, holding a fresh copy of the executable.
class FreshFolder
{
public:
    FreshFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "tessaline-start-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~FreshFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    FreshFolder(const FreshFolder &) = delete;
    FreshFolder &operator=(const FreshFolder &) = delete;

    const fs::path &path() const { return m_path; }
    std::string copy(const fs::path &executable) const
    {
        const fs::path target = m_path / executable.filename();
        fs::copy_file(executable, target);
        return target.string();
    }

private:
    fs::path m_path;
};

// One way of starting a window and seeing it shown; empty where it failed.
class Starter
{
public:
    virtual ~Starter() = default;
    virtual std::string platform() const = 0;
    virtual std::optional<double> programStart() = 0;
    virtual std::optional<double> bareWindowStart(int width, int height) = 0;
};

// xcb on an Xvfb of its own with a session bus of its own; mapping seen at the server.
class XvfbStarter : public Starter
{
public:
    XvfbStarter(std::string program, std::string bare)
        : m_program(std::move(program))
        , m_bare(std::move(bare))
    {
    }
    ~XvfbStarter() override
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        if (m_busPid > 0)
            kill(m_busPid, SIGTERM);
        stop(m_xvfb);
    }

    bool start(bool verbose)
    {
        m_verbose = verbose;
        // Another server may take the display Xvfb chose in the same moment: try again.
        for (int attempt = 0; attempt < 5 && !m_connection; ++attempt) {
            if (!startServer())
                return false;
        }
        if (!m_connection) {
            std::fprintf(stderr, "cannot connect to Xvfb\n");
            return false;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t *error = xcb_request_check(
            m_connection,
            xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask));
        if (error) {
            std::free(error);
            std::fprintf(stderr, "cannot watch the root window of %s\n", m_display.c_str());
            return false;
        }
        if (!startBus())
            return false;

        // As in a desktop session: a private runtime folder.
        if (m_runtimeDir.path().empty())
            return false;
        m_env.set("XDG_RUNTIME_DIR", m_runtimeDir.path().string());
        m_env.set("QT_QPA_PLATFORM", "xcb");
        m_env.set("NO_AT_BRIDGE", "1");
        m_env.unset("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        m_env.unset("QT_ACCESSIBILITY");
        m_env.unset("WAYLAND_DISPLAY");
        return true;
    }

    std::string platform() const override
    {
        return "xcb on Xvfb " + m_display + " with a session bus, accessibility off";
    }

    std::optional<double> programStart() override { return timedStart(m_program, {}); }

    std::optional<double> bareWindowStart(int width, int height) override
    {
        return timedStart(m_bare, {std::to_string(width), std::to_string(height)});
    }

private:
    // Starts Xvfb, which picks a free display itself and writes its number once it
    // takes clients, and connects to it. False where Xvfb cannot be started at all.
    bool startServer()
    {
        stop(m_xvfb);
        m_xvfb = -1;
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return false;
        fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
        m_xvfb = spawn("Xvfb",
                       {"-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1920x1080x24",
                        "-nolisten", "tcp"},
                       m_env, -1, m_verbose);
        close(pipeFds[1]);
        const std::string number = readFor(pipeFds[0], 10000, [](const std::string &text) {
            return text.find('\n') != std::string::npos;
        });
        close(pipeFds[0]);
        if (m_xvfb <= 0 || number.empty()) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return false;
        }
        m_display = ':' + std::to_string(std::atoi(number.c_str()));
        m_env.set("DISPLAY", m_display);
        xcb_connection_t *connection = xcb_connect(m_display.c_str(), nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return true;
        }
        m_connection = connection;
        return true;
    }

    bool startBus()
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return false;
        fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
        fcntl(pipeFds[1], F_SETFD, FD_CLOEXEC);
        const pid_t launcher = spawn("dbus-launch", {}, m_env, pipeFds[1], m_verbose);
        close(pipeFds[1]);
        // The bus may keep the pipe open: read up to the end of the process id's line.
        const std::string rest = readFor(pipeFds[0], 10000, [](const std::string &text) {
            const size_t at = text.find("DBUS_SESSION_BUS_PID=");
            return at != std::string::npos && text.find('\n', at) != std::string::npos;
        });
        close(pipeFds[0]);
        if (launcher > 0)
            waitpid(launcher, nullptr, 0);
        const auto value = [&rest](const std::string &name) {
            const size_t at = rest.find(name + '=');
            if (at == std::string::npos)
                return std::string();
            const size_t begin = at + name.size() + 1;
            return rest.substr(begin, rest.find('\n', begin) - begin);
        };
        const std::string address = value("DBUS_SESSION_BUS_ADDRESS");
        m_busPid = std::atoi(value("DBUS_SESSION_BUS_PID").c_str());
        if (address.empty()) {
            std::fprintf(stderr, "dbus-launch gave no bus\n");
            return false;
        }
        m_env.set("DBUS_SESSION_BUS_ADDRESS", address);
        return true;
    }

    std::optional<double> timedStart(const fs::path &executable,
                                     const std::vector<std::string> &args)
    {
        FreshFolder folder;
        if (folder.path().empty())
            return std::nullopt;
        const std::string program = folder.copy(executable);
        // What is left of the last start must not count for this one.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);

        const Clock::time_point begin = Clock::now();
        const pid_t pid = spawn(program, args, m_env, -1, m_verbose);
        if (pid <= 0)
            return std::nullopt;
        std::optional<Clock::time_point> mapped = waitForMap(pid);
        stop(pid);
        if (!mapped)
            return std::nullopt;
        return milliseconds(*mapped - begin);
    }

    std::optional<Clock::time_point> waitForMap(pid_t pid)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(startTimeoutMs);
        const int fd = xcb_get_file_descriptor(m_connection);
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const bool map =
                    (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                    reinterpret_cast<xcb_map_notify_event_t *>(event)->event == m_root &&
                    !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect;
                std::free(event);
                if (map)
                    return Clock::now();
            }
            if (xcb_connection_has_error(m_connection) || waitpid(pid, nullptr, WNOHANG) == pid)
                return std::nullopt;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
        }
        return std::nullopt;
    }

    std::string m_program;
    std::string m_bare;
    Environment m_env;
    bool m_verbose = false;
    pid_t m_xvfb = -1;
    pid_t m_busPid = -1;
    std::string m_display;
    FreshFolder m_runtimeDir;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

// The first expose of a window, written to a pipe as the monotonic time; then the
// child ends.
class ExposeReport : public QObject
{
public:
    explicit ExposeReport(int fd)
        : m_fd(fd)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            const long long now = Clock::now().time_since_epoch().count();
            [[maybe_unused]] const ssize_t written = write(m_fd, &now, sizeof now);
            _exit(0);
        }
        return false;
    }

private:
    int m_fd;
};

// Offscreen, in a child forked from here.
class ForkStarter : public Starter
{
public:
    std::string platform() const override
    {
        return "offscreen, forked from the benchmark (no libraries loaded; Xvfb or dbus-launch "
               "missing)";
    }

    std::optional<double> programStart() override { return timedStart(true, 0, 0); }
    std::optional<double> bareWindowStart(int width, int height) override
    {
        return timedStart(false, width, height);
    }

private:
    void child(int fd, bool program, int width, int height)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(m_runtimeDir.path().string()));
        int argc = 1;
        char name[] = "BenchProgramStart";
        char *argv[] = {name, nullptr};
        QApplication app(argc, argv);
        useWindowLookStyle();
        FreshFolder folder;
        std::unique_ptr<ProgramWindows> windows;
        std::unique_ptr<QWidget> bare;
        QWidget *shown = nullptr;
        if (program) {
            windows = std::make_unique<ProgramWindows>(
                QString::fromStdString(folder.path().string()), buildProduct(), assembleProgram,
                ProgramWindows::Rest::AfterFirstPaint);
            shown = windows->mainWindow();
        } else {
            bare = std::make_unique<QWidget>();
            bare->resize(width, height);
            shown = bare.get();
        }
        shown->winId();
        ExposeReport report(fd);
        shown->windowHandle()->installEventFilter(&report);
        shown->show();
        app.exec();
        _exit(1);
    }

    std::optional<double> timedStart(bool program, int width, int height)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return std::nullopt;
        const Clock::time_point begin = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipeFds[0]);
            child(pipeFds[1], program, width, height);
        }
        close(pipeFds[1]);
        const std::string text = readFor(pipeFds[0], startTimeoutMs);
        close(pipeFds[0]);
        stop(pid);
        long long exposed = 0;
        if (pid <= 0 || text.size() != sizeof exposed)
            return std::nullopt;
        std::memcpy(&exposed, text.data(), sizeof exposed);
        return milliseconds(Clock::duration(exposed) - begin.time_since_epoch());
    }

    FreshFolder m_runtimeDir;
};

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parseOptions(argc, argv, &options))
        return 2;

    std::unique_ptr<Starter> starter;
    if (onPath("Xvfb") && onPath("dbus-launch")) {
        auto xvfb = std::make_unique<XvfbStarter>(options.program, options.bare);
        if (!xvfb->start(options.verbose))
            return 1;
        starter = std::move(xvfb);
    } else {
        starter = std::make_unique<ForkStarter>();
    }
    const QSize size = mainWindowLayout(buildProduct()).clientSize;

    std::printf("Platform: %s\n", starter->platform().c_str());
    std::printf("Starts: %d of each, alternating, after one unmeasured start of each; "
                "window %dx%d\n",
                options.starts, size.width(), size.height());
    std::fflush(stdout);

    std::vector<double> program;
    std::vector<double> bare;
    // The first starts fill caches and start services on the bus: not counted.
    for (int round = -1; round < options.starts; ++round) {
        std::optional<double> p;
        std::optional<double> b;
        // Alternating which comes first evens out a drift in the machine's load.
        if (round % 2 == 0) {
            p = starter->programStart();
            b = starter->bareWindowStart(size.width(), size.height());
        } else {
            b = starter->bareWindowStart(size.width(), size.height());
            p = starter->programStart();
        }
        if (!p || !b) {
            std::fprintf(stderr, "a start failed: no window was shown within %d ms\n",
                         startTimeoutMs);
            return 1;
        }
        if (options.verbose)
            std::printf("%3d  program %7.1f ms   bare window %7.1f ms\n", round, *p, *b);
        if (round < 0)
            continue;
        program.push_back(*p);
        bare.push_back(*b);
    }

    const double programMedian = median(program);
    const double bareMedian = median(bare);
    std::printf("program      median %7.1f ms  (min %.1f, max %.1f)\n", programMedian,
                *std::min_element(program.begin(), program.end()),
                *std::max_element(program.begin(), program.end()));
    std::printf("bare window  median %7.1f ms  (min %.1f, max %.1f)\n", bareMedian,
                *std::min_element(bare.begin(), bare.end()),
                *std::max_element(bare.begin(), bare.end()));
    std::printf("ratio        %.2f\n", programMedian / bareMedian);
    return 0;
}
