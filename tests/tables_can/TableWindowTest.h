#pragma once

#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "ProgramStates.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A test of table windows, each handed the run's state as the program's assembly hands
// it: a workspace in a folder of the test, on the row of the product table the test
// opens it on, with the configuration "Plant" open.
class TableWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
    }

    // The run's state on row, its configuration's folder made and the texts the default
    // ones. The windows made before keep the same state, now on row.
    void openOn(const ProductInfo &row)
    {
        state = stateOn(row, dir.path(), QStringLiteral("Plant"));
        ASSERT_TRUE(QDir().mkpath(state.configuration.Project_Dir));
        Load_Default_Texts();
    }

    const Configuration &configuration() const { return state.configuration; }

    QTemporaryDir dir;
    ProgramState state;
};
