#pragma once

#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"

#include "compiler/USaveBincc.h"

#include "shared/Configuration.h"
#include "shared/ProductTable.h"
#include "shared/ProgramContext.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include "GlobalsFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline void PrintTo(ExitStatus status, std::ostream *os)
{
    *os << "exit " << static_cast<int>(status);
}

// What a command did: its exit status and everything it printed.
struct CommandRun
{
    ExitStatus status = ExitStatus::Done;
    QString out;
    QString err;
};

// Runs the command line in process as main runs it, for the gateway of row: "tessaline"
// and the arguments.
inline CommandRun runLine(const QStringList &arguments, const ProductInfo &row)
{
    CommandRun run;
    Output::captureForTests(&run.out, &run.err);
    run.status = runCommandLine(QStringList{QStringLiteral("tessaline")} + arguments, row);
    Output::captureForTests(nullptr, nullptr);
    return run;
}

// Runs one command object in process for the gateway of row, its seams set by the test.
inline CommandRun runCommand(Command &command, const QStringList &arguments, const ProductInfo &row)
{
    CommandRun run;
    Output::captureForTests(&run.out, &run.err);
    run.status = command.execute(arguments, row);
    Output::captureForTests(nullptr, nullptr);
    return run;
}

// How a run of the built executable ended, and everything it printed.
struct ChildRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The environment a CI job gives a command: no display of any kind.
inline QProcessEnvironment environmentWithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    return environment;
}

// Starts program with arguments in folder, as a CI job starts it (or with environment).
inline void startExecutable(QProcess &child, const QString &program, const QString &folder,
                            const QStringList &arguments,
                            const QProcessEnvironment &environment = environmentWithoutDisplay())
{
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(folder);
    child.start(program, arguments);
}

// Runs program with arguments in folder, as a CI job runs it (or with environment), and waits
// for its end.
inline ChildRun runExecutable(const QString &program, const QString &folder,
                              const QStringList &arguments,
                              const QProcessEnvironment &environment = environmentWithoutDisplay())
{
    QProcess child;
    startExecutable(child, program, folder, arguments, environment);
    ChildRun result;
    if (!child.waitForFinished(generousWaitMs) || child.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                      << " did not end normally: " << child.errorString().toStdString();
        child.kill();
        child.waitForFinished(generousWaitMs);
        return result;
    }
    result.exitCode = child.exitCode();
    result.out = QString::fromUtf8(child.readAllStandardOutput());
    result.err = QString::fromUtf8(child.readAllStandardError());
    return result;
}

// Every file below a folder, by its path relative to the folder, with its bytes.
inline QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readAll(path));
    }
    return files;
}

// What the compile of Update Device makes of configuration on row: its bank files by name,
// and the lines "compile" prints when it writes them into folder.
struct CompiledBankFiles
{
    QMap<QString, QByteArray> files;
    QString printed;
};

inline CompiledBankFiles compileInProcess(const ProductInfo &row,
                                          const Configuration &configuration, const QString &folder)
{
    BankImages images;
    QString error;
    EXPECT_TRUE(Compile_Project(row, configuration, &images, &error)) << error.toStdString();
    CompiledBankFiles compiled;
    for (const BankFile &file : bankFiles(images)) {
        compiled.files.insert(file.fileName, file.bytes);
        compiled.printed += folder + QLatin1Char('/') + file.fileName + QLatin1Char('\n');
    }
    return compiled;
}

// A workspace of its own for each test: PROJECTS, MASTER and LANGUAGE in a temporary folder,
// given to every command with --workspace; the commands run for the gateway of one row of
// the product table, the build's until the test chooses another (useRow).
class CommandTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        // The English texts, as the program has them before it reads a language file.
        Load_Default_Texts();
        ASSERT_TRUE(m_dir.isValid());
        workspace = m_dir.path();
        for (const char *folder : {"PROJECTS", "MASTER", "LANGUAGE"})
            ASSERT_TRUE(QDir(workspace).mkpath(QLatin1String(folder)));
        projectsDir = workspace + QStringLiteral("/PROJECTS");
    }

    // The commands run for the gateway of product type from now on.
    void useRow(int type)
    {
        ASSERT_NE(productInfo(type), nullptr) << "product type " << type;
        m_row = productInfo(type);
    }
    const ProductInfo &row() const { return *m_row; }

    // The command line, and one command object, run for the test's row.
    CommandRun runLine(const QStringList &arguments) const { return ::runLine(arguments, *m_row); }
    CommandRun runCommand(Command &command, const QStringList &arguments) const
    {
        return ::runCommand(command, arguments, *m_row);
    }

    // The configuration named name in PROJECTS, on the test's row.
    Configuration configurationNamed(const QString &name) const
    {
        return configurationAt(m_row, name, projectsDir + QLatin1Char('/') + name);
    }

    // What Update Device compiles of the configuration named name in PROJECTS.
    CompiledBankFiles compileInProcess(const QString &name, const QString &folder) const
    {
        return ::compileInProcess(*m_row, configurationNamed(name), folder);
    }

    // The run's state on the test's row with the configuration named name open, as an export
    // command opens it.
    ProgramState openForExports(const QString &name)
    {
        exportState.context = startWorkspace(workspace, *m_row, WorkspaceFolders::Leave).context;
        exportState.configuration = exportState.context.configurationNamed(name);
        return exportState;
    }
    // What the last openForExports opened.
    ProgramState exportState;

    // A configuration folder in PROJECTS holding the files of a fixture folder of
    // tests/<subsystem>/data (none for an empty fixture name); its path.
    QString makeConfiguration(const QString &name, const QString &fixture = QString(),
                              const char *subsystem = "compiler")
    {
        const QString folder = projectsDir + QLatin1Char('/') + name;
        EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/bin")));
        if (!fixture.isEmpty()) {
            const QDir source(testDataDir(subsystem) + QLatin1Char('/') + fixture);
            const QStringList names = source.entryList(QDir::Files);
            EXPECT_FALSE(names.isEmpty()) << fixture.toStdString();
            for (const QString &file : names)
                EXPECT_TRUE(
                    writeAll(folder + QLatin1Char('/') + file, readAll(source.filePath(file))));
        }
        return folder;
    }

    // The workspace option that every command of a test takes.
    QStringList inWorkspace() const { return {QStringLiteral("--workspace"), workspace}; }

    QTemporaryDir m_dir;
    QString workspace;
    QString projectsDir;

private:
    const ProductInfo *m_row = &buildProduct();
};
