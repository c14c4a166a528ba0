#pragma once

#include <QString>

class QWidget;

// File choosers of the configurator. Tests queue the chosen names here so that no
// dialog blocks; an empty queued name stands for Cancel.
namespace FileDialogs {

// filter in Qt form, e.g. "PROFINET XML (*.xml)". Returns the empty text on Cancel.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &directory,
                        const QString &filter, const QString &proposedName = QString(),
                        const QString &defaultSuffix = QString());
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                        const QString &filter);

// Test seam: while test mode is on, each call takes the next queued name (Cancel
// when none is queued) and records the directory it would have opened in.
void setTestMode(bool on);
void queueFileName(const QString &name);
QString lastDirectory();

} // namespace FileDialogs
