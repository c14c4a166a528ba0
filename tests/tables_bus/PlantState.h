#pragma once

#include "ProgramStates.h"

#include <QDir>
#include <QString>

// A run's state on the row of type, as the program's start makes it in exeDir, with the
// configuration "Plant" open and its folder made, so that windows can write its files.
inline ProgramState plantState(int type, const QString &exeDir)
{
    ProgramState state = stateOn(type, exeDir, QStringLiteral("Plant"));
    QDir().mkpath(state.configuration.Project_Dir);
    return state;
}
