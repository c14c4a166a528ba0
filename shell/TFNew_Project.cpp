/*
 * Takes a typed name through a chain of checks and makes the project folders once they pass.
 * FormShow empties Name_Conf and the field; Btn_OKClick then either shows an error and leaves the
 * dialog open for another try, or creates the folders, stores the name and accepts.
 */
#include "TFNew_Project.h"

#include "shared/Geometry.h"
#include "shared/MessageBoxes.h"
#include "shared/ProgramContext.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"
#include "shared/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QList<WidgetGeometry> newProjectGeometry = {
    {"Label1", 16, 68, 0, 0},
    {"E_New_Proj", 16, 86, 299, 21},
    {"Btn_OK", 64, 122, 90, 28},
    {"Btn_Cancel", 176, 122, 90, 28},
};

} // namespace

TFNew_Project::TFNew_Project(ProgramState &state, QWidget *parent)
    : ConfigurationDialog(state, QStringLiteral("FNew_Project"), 331, 162, 38, parent)
{
    createControls();
}

void TFNew_Project::createControls()
{
    createHeader(24);
    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    createButtons();
    applyGeometry(this, newProjectGeometry);
    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    // Comes last, once the controls that receive the texts exist.
    Set_Lang();
}

void TFNew_Project::FormShow()
{
    // Emptied so that a cancelled dialog does not hand on the name from an earlier use.
    Name_Conf.clear();
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OKClick()
{
    // The name is taken exactly as typed; it becomes one folder name and nothing else.
    const QString name = E_New_Proj->text();
    if (name.isEmpty()) {
        MessageBoxes::showError(this, uiText(45));
        return;
    }
    if (!isValidNameComponent(name)) {
        MessageBoxes::showError(this, uiText(43));
        return;
    }
    const QString folder = m_state.context.workspace.Projects_Dir + QLatin1Char('/') + name;
    // Only a folder of that name is an existing configuration; a plain file there
    // makes the folder's creation fail below.
    if (QFileInfo(folder).isDir()) {
        MessageBoxes::showError(this, uiText(44));
        return;
    }
    // mkdir makes one level only, so a missing Projects_Dir fails here too, with the same message
    // as an invalid name.
    if (!QDir().mkdir(folder)) {
        MessageBoxes::showError(this, uiText(43));
        return;
    }
    QDir().mkpath(folder + QStringLiteral("/bin"));
    Name_Conf = name;
    accept();
}
