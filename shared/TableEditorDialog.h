#pragma once

#include "Geometry.h"
#include "TableEditorCore.h"
#include "ProgramContext.h"
#include "WindowBasics.h"

#include <QByteArray>
#include <QDialog>
#include <QSize>
#include <QStringList>

#include <optional>

class GridView;
class QLabel;
class QPushButton;
class QTabWidget;

// The modal dialog of a grid table editor: title panel, the grid `sga` (or one grid per
// tab page of `PageControl1`) and the button panel (OK, Cancel, and as the editor has
// them Delete Row, Insert Row, Copy Row / Paste Row and buttons of its own). It loads
// the editor's file at every showing, checks the whole grid on OK and then rewrites the
// file; the editor's TableEditorSpec says which file, columns, pages, buttons, rules and
// texts. An editor class derives from it and passes its TableEditorSpec and object name.
class TableEditorDialog : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    // state: the run's, whose open configuration holds the editor's file and whose settings
    // the grids follow.
    TableEditorDialog(TableEditorSpec spec, const QString &objectName, ProgramState &state,
                      QWidget *parent = nullptr);
    ~TableEditorDialog() override;

    void Set_Lang() override;

    TableEditorCore &core() { return m_core; }
    GridModel &gridModel() { return m_core.grid(0); }
    const TableEditorSpec &editorSpec() const { return m_spec; }

    // Design handlers, public so that the main window and tests can reach them.
    void FormShow();
    void Btn_OKClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    bool Controllo_Dati();
    // Row moves in the active grid; row counts from 0 (the row numbered row + 1).
    void Delete_Row(int row);
    void Insert_Row(int row);

    // The view of grid index, and the grid of the active page (the only one without
    // pages): the one the row buttons act on.
    GridView *gridView(int index) const { return m_views.at(index); }
    int activeGridIndex() const;
    GridView *activeGrid() const { return m_views.at(activeGridIndex()); }

    // Hides or shows a data column of the first grid; its cells stay in the model and in
    // the file.
    void setColumnHidden(int column, bool hidden);

    // The places of the controls for the client area the editor has now.
    QList<WidgetGeometry> controlGeometry() const;

    // Whether a cell was typed, a row moved or a button changed the grids since the last
    // load; a cell being typed counts.
    bool isChanged() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public:
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    GridView *sga = nullptr;            // the first grid, whatever the editor names it
    QTabWidget *PageControl1 = nullptr; // null without pages
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_DelRow = nullptr; // null where the editor has none
    QPushButton *Btn_InsRow = nullptr;
    QPushButton *Btn_CopyRow = nullptr;
    QPushButton *Btn_PasteRow = nullptr;

private:
    void create(const QString &objectName);
    const ProductInfo &product() const;
    QString filePath() const;
    const ProgramSettings *settings() const;
    void createControls(); // FormCreate's controls
    void commitAllEditing();
    // What depends on the moment: shown columns and pages, the client width.
    void applyShownParts();
    // The headers and hints of the grid models, which exist before the grids.
    void setGridHeaderTexts();
    bool confirmRowsLeftOut();
    QString gridName(int index) const;

    ProgramState &m_state;
    TableEditorSpec m_spec;
    TableEditorCore m_core;
    QList<GridView *> m_views;
    QList<QPushButton *> m_extraButtons;
    QSize m_clientSize; // the client area the controls are placed for
    int m_startWidth = 0; // the width it starts with, for the columns shown
    bool m_changed = false;
    mutable QList<QByteArray> m_layoutNames; // keeps the names controlGeometry() points at

    // The grid in which a row was copied since the last showing: a row copied in one
    // grid is pasted only into that grid.
    const GridModel *m_copiedGrid = nullptr;
    std::optional<QStringList> m_copiedRow;
};
