#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class QCommandLineParser;
struct ProductInfo;

// What a run of the command line ends with. Scripts rely on these numbers.
enum class ExitStatus {
    Done = 0,   // the work is done
    Failed = 1, // the work failed: the message says why, as the window would
    BadUse = 2, // the command line itself is wrong; the usage line follows the message
};

struct PositionalArgument
{
    QString name; // as the help lists it: "CONFIG"
    QString description;
    QString syntax; // as the usage line shows it; the name when empty
};

// One command of the command line: its name, a one-line description, its positional
// arguments and options, and run(). The table of commands (CommandLine.h) serves both the
// dispatch and the help. Each option is one static QCommandLineOption of its command that
// both declares it and reads it.
class Command
{
public:
    virtual ~Command();

    // Parses arguments (the command's own name first): the help, or bad use, end it here;
    // otherwise run() does the work for product's gateway. Never asks anything.
    ExitStatus execute(const QStringList &arguments, const ProductInfo &product);

    // Every command reads its workspace from here: the folder that stands in for the
    // executable's for the whole run. Also taken before the command.
    static const QCommandLineOption WorkspaceOption;

    QString name;
    QString description;
    QList<PositionalArgument> positionalArguments;
    QList<QCommandLineOption> options;
    // Remarks the command's help ends with, one paragraph each.
    QStringList notes;
    // Command lines that show the command at work for every gateway.
    QStringList examples;
    // The command lines the help shows for product's gateway, each one it runs as written in
    // a workspace that holds the configuration Plant1 (and the updater, for update): the
    // examples, unless a command has some that only some gateways run.
    virtual QStringList examplesFor(const ProductInfo &product) const;

    // "Usage: tessaline NAME [options] ARGUMENTS..."
    QString usageLine() const;
    // The usage line, the description, the arguments, the options, the notes and the
    // examples for product's gateway.
    QString helpText(const ProductInfo &product) const;

protected:
    // The work, once every positional argument is there and no more.
    virtual ExitStatus run(const QCommandLineParser &parser, const ProductInfo &product) = 0;

    // Reports bad use: the message and the usage line on stderr.
    ExitStatus badUse(const QString &message) const;
    // Reports failed work: the message on stderr.
    static ExitStatus failed(const QString &message);
};

// An argument as messages show it: whole when short, else its start and an ellipsis, so that
// a 100 kB argument does not flood the terminal.
QString shownArgument(const QString &argument);

// The layout of every help text, for a terminal of 80 columns: rows of "  name  description"
// with the descriptions in one column, and paragraphs; both end with a line end.
QString helpTable(const QList<std::pair<QString, QString>> &rows);
QString helpParagraph(const QString &text);

// The name the help gives the program.
inline constexpr char programName[] = "tessaline";
