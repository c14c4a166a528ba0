/*
 * Lists the project folders on disk and hands the chosen one back in Name_Conf. Each show rereads
 * the folders into SL, fills ListBox1 from it and selects the open configuration, or the first
 * entry if that one is not listed. Row changes keep Name_Conf in step, so OK and a double click
 * need only accept. SL and the list box hold the same names in the same order, which lets an index
 * into one serve as a row of the other.
 */
#include "TFOpenConf.h"

#include "shared/Geometry.h"
#include "shared/ProgramContext.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"
#include "shared/Workspace.h"

#include <QCollator>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

const QList<WidgetGeometry> openConfGeometry = {
    {"Label1", 16, 68, 0, 0},
    {"ListBox1", 16, 86, 345, 212},
    {"Btn_OK", 88, 312, 90, 28},
    {"Btn_Cancel", 200, 312, 90, 28},
};

} // namespace

TFOpenConf::TFOpenConf(ProgramState &state, QWidget *parent)
    : ConfigurationDialog(state, QStringLiteral("FOpenConf"), 377, 351, 46, parent)
{
    createControls();
}

void TFOpenConf::createControls()
{
    createHeader(titleCodePointSize2004Small(*m_state.context.product));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    createButtons();
    applyGeometry(this, openConfGeometry);

    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFOpenConf::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Enter in the list, as anywhere, opens the configuration chosen.
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    Set_Lang();
}

void TFOpenConf::FormShow()
{
    SL.clear();
    Load_Existing_Configuration();
    // Keeps the refill and the selection below from reaching ListBox1Click; for that reason
    // Name_Conf is set by hand at the end.
    const QSignalBlocker blocker(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(SL);

    const QString prefix = m_state.context.workspace.Projects_Dir + QLatin1Char('/');
    const QString &open = m_state.configuration.Project_Dir;
    // With "P" as Projects_Dir, "P/Pump" gives "Pump". A project kept elsewhere gives an empty
    // name, which matches no folder, so the first row is taken.
    const QString current = open.startsWith(prefix) ? open.mid(prefix.size()) : QString();
    int index = Search_Open_Conf(current);
    if (index < 0 && !SL.isEmpty())
        index = 0;
    if (index >= 0) {
        ListBox1->setCurrentRow(index);
        Name_Conf = SL.at(index);
    }
}

void TFOpenConf::Load_Existing_Configuration()
{
    SL.clear();
    const QStringList entries =
        QDir(m_state.context.workspace.Projects_Dir)
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    for (const QString &name : entries) {
        // Only names that stand as one folder name can be opened.
        if (isValidNameComponent(name))
            SL.append(name);
    }
    // Listed as the user knows them from other file managers: by name, ignoring case.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers: "Line2" comes before "Line10".
    collator.setNumericMode(true);
    std::sort(SL.begin(), SL.end(), [&collator](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });
}

int TFOpenConf::Search_Open_Conf(const QString &snc) const
{
    // Only the letters a to z are folded, as the remembered name is compared.
    const QString wanted = asciiUpper(snc);
    for (int i = 0; i < SL.size(); ++i) {
        if (asciiUpper(SL.at(i)) == wanted)
            return i;
    }
    return -1;
}

void TFOpenConf::ListBox1Click()
{
    // There is no current item once the list is emptied; Name_Conf then keeps its value.
    if (QListWidgetItem *item = ListBox1->currentItem())
        Name_Conf = item->text();
}
