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
        ASSERT_TRUE(elsewhere.isValid());
    }

    // The run's state on row, its configuration's folder made and the texts the default
    // ones. The windows made before keep the same state, now on row.
    //
    // The program's globals are left on another run (another row, workspace and
    // configuration), so that a window that read them instead of its state shows and
    // writes what is not the test's.
    void openOn(const ProductInfo &row)
    {
        state = stateOn(row, dir.path(), QStringLiteral("Plant"));
        ASSERT_TRUE(QDir().mkpath(state.configuration.Project_Dir));
        stateOn(otherRowThan(row), elsewhere.path(), QStringLiteral("Elsewhere"));
        Load_Default_Texts();
    }

    const Configuration &configuration() const { return state.configuration; }

    QTemporaryDir dir;
    ProgramState state;

private:
    // The last row that shares no network with row.
    static const ProductInfo &otherRowThan(const ProductInfo &row)
    {
        const QList<ProductInfo> &rows = productRows();
        for (auto other = rows.crbegin(); other != rows.crend(); ++other) {
            if (!other->has(row.sides[0]) && !other->has(row.sides[1]))
                return *other;
        }
        return rows.first().type == row.type ? rows.last() : rows.first();
    }

    QTemporaryDir elsewhere;
};
