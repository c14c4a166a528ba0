#pragma once

#include "shared/ProgramContext.h"
#include "shared/ProductTable.h"
#include "shared/Workspace.h"

#include <QString>

// A run's state on any row of the product table, as the program's start makes it with its
// workspace in exeDir (a folder the test owns; MASTER, PROJECTS and LANGUAGE are made in it,
// and its settings and language files are read as the program reads them). The
// configuration named configuration is open when one is named; its folder need not exist.
inline ProgramState stateOn(const ProductInfo &row, const QString &exeDir,
                            const QString &configuration = QString())
{
    ProgramState state;
    state.context = startWorkspace(exeDir, row, WorkspaceFolders::Create).context;
    if (!configuration.isEmpty())
        state.configuration = state.context.configurationNamed(configuration);
    return state;
}

// The same on the row of a product type; the type must have one.
inline ProgramState stateOn(int type, const QString &exeDir,
                            const QString &configuration = QString())
{
    const ProductInfo *row = productInfo(type);
    Q_ASSERT(row);
    return stateOn(*row, exeDir, configuration);
}
