#pragma once

#include "ConfigurationDialog.h"

#include <QStringList>

class QListWidget;

// Lists the configurations in PROJECTS and lets the user choose one.
class TFOpenConf : public ConfigurationDialog
{
    Q_OBJECT

public:
    explicit TFOpenConf(ProgramState &state, QWidget *parent = nullptr);

    void Load_Existing_Configuration();
    int Search_Open_Conf(const QString &snc) const;
    void ListBox1Click();

    QStringList SL; // folder names found

    QListWidget *ListBox1 = nullptr;

private:
    void createControls(); // FormCreate's controls
    void FormShow() override;
};
