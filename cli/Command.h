#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class QCommandLineParser;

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
// arguments and options, and execute(). The table of commands (CommandLine.h) serves both
// the dispatch and the help.
class Command
{
public:
    virtual ~Command();

    // Runs the command; arguments start with the command's own name. Never asks anything.
    virtual ExitStatus execute(const QStringList &arguments) = 0;

    QString name;
    QString description;
    QList<PositionalArgument> positionalArguments;
    QList<QCommandLineOption> options;
    // Remarks the command's help ends with, one paragraph each.
    QStringList notes;
    // Command lines that show the command at work; the help of the program lists them too.
    QStringList examples;

    // "Usage: tessaline NAME [options] ARGUMENTS..."
    QString usageLine() const;
    // The usage line, the description, the arguments, the options, the notes and the
    // examples.
    QString helpText() const;

protected:
    // Parses arguments. Gives nullptr when the command ends here: with the help printed
    // (*status Done) or with bad use reported (*status BadUse). Every positional argument
    // must be there, and no more.
    std::unique_ptr<QCommandLineParser> parse(const QStringList &arguments,
                                              ExitStatus *status) const;

    // Reports bad use: the message and the usage line on stderr.
    ExitStatus badUse(const QString &message) const;
    // Reports failed work: the message on stderr.
    static ExitStatus failed(const QString &message);
};

// The layout of every help text, for a terminal of 80 columns: rows of "  name  description"
// with the descriptions in one column, and paragraphs; both end with a line end.
QString helpTable(const QList<std::pair<QString, QString>> &rows);
QString helpParagraph(const QString &text);

// The name the help gives the program.
inline constexpr char programName[] = "tessaline";
