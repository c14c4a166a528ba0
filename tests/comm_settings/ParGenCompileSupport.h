#pragma once

#include "compiler/USaveBincc.h"

#include "shared/ProgramContext.h"
#include "shared/Workspace.h"

#include "ProgramStates.h"

#include <QDir>

#include <gtest/gtest.h>

// A new, empty configuration named name of the product on the row, in a workspace at
// exeDir, as the program opens it.
inline ProgramState newConfigurationOn(const ProductInfo &row, const QString &exeDir,
                                       const QString &name)
{
    ProgramState state = stateOn(row, exeDir);
    EXPECT_TRUE(QDir(state.context.workspace.Projects_Dir).mkpath(name));
    state.configuration = state.context.configurationNamed(name);
    return state;
}

// Compiles the open configuration of the state as Update Device does.
inline bool compileConfiguration(const ProgramState &state, BankImages *images, QString *error)
{
    return Compile_Project(*state.context.product, state.configuration, images, error);
}
