/*
 * Asks the user for a file name through Qt's dialogs, or answers from a queue while test mode is
 * on. Both choosers check the mode before any dialog is created, so a test run never blocks. The
 * mode, the queue and the last directory live in one shared state without a lock.
 */
#include "FileDialogs.h"

#include <QFileDialog>
#include <QQueue>

namespace FileDialogs {

namespace {

struct TestSeam
{
    bool on = false;
    QQueue<QString> names;
    QString lastDirectory;
};

TestSeam &seam()
{
    static TestSeam s;
    return s;
}

// Records the directory even when the queue is empty, so a cancelled call can be checked too.
QString takeQueued(const QString &directory)
{
    seam().lastDirectory = directory;
    return seam().names.isEmpty() ? QString() : seam().names.dequeue();
}

} // namespace

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &directory,
                        const QString &filter, const QString &proposedName,
                        const QString &defaultSuffix)
{
    if (seam().on)
        return takeQueued(directory);
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Replacing a file is asked by the caller where it must be asked.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    // An accepted dialog with no selection counts as Cancel, which also keeps constFirst() off an
    // empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                        const QString &filter)
{
    if (seam().on)
        return takeQueued(directory);
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

// Switching either way drops queued names and the recorded directory, so names must be queued
// after this call.
void setTestMode(bool on)
{
    seam().on = on;
    seam().names.clear();
    seam().lastDirectory.clear();
}

void queueFileName(const QString &name)
{
    seam().names.enqueue(name);
}

QString lastDirectory()
{
    return seam().lastDirectory;
}

} // namespace FileDialogs
