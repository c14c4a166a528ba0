#pragma once

#include "shared/StartProgram.h"

#include <QString>
#include <QStringList>

#include <chrono>

class QWidget;

// Starts a program without a shell and waits for it as the updaters need: while it
// runs, a modal window names it, keeps the configurator painted and takes no input;
// after limit the wait ends and the program runs on. A program that cannot be started
// gives an error box naming it. The program inherits the descriptors inherited (the locks
// of the update), as Start_Program hands them on.
ProgramRun startProgramAndWait(QWidget *parent, const QString &program, const QStringList &arguments,
                               std::chrono::milliseconds limit = updaterWaitLimit,
                               const QList<int> &inherited = {});
