#pragma once

#include "Geometry.h"
#include "TableEditorCore.h"
#include "WindowBasics.h"

#include <QDialog>
#include <QSet>

class GridView;
class QLabel;
class QPushButton;

// The modal dialog of a grid table editor: title panel, the grid `sga` and the button
// panel (OK, Cancel, Delete Row, Insert Row, and Copy Row / Paste Row where the editor
// has them). It loads the editor's file at every showing, checks the whole grid on OK
// and then rewrites the file; the editor's TableEditorSpec says which file, columns, rules and
// texts. An editor class derives from it and passes its TableEditorSpec and object name.
class TableEditorDialog : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    TableEditorDialog(TableEditorSpec spec, const QString &objectName, QWidget *parent = nullptr);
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

    // Hides or shows a data column; its cells stay in the model and in the file.
    void setColumnHidden(int column, bool hidden);

    // The places of the controls for a client area of width x height.
    static QList<WidgetGeometry> layoutFor(int width, int height, bool copyPaste);

protected:
    void showEvent(QShowEvent *event) override;

    // The editor's own preparations before each load (limits from other files).
    virtual void prepareLoad() {}

    // Editors with more than one grid (one per section, on pages) show the others
    // themselves and name them here; the row buttons act on the active one.
    virtual QList<GridView *> gridViews() const;
    virtual GridView *activeGrid() const;

public:
    QLabel *L_SW_Code;
    QLabel *L_SW_Desc;
    GridView *sga;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;
    QPushButton *Btn_DelRow;
    QPushButton *Btn_InsRow;
    QPushButton *Btn_CopyRow = nullptr;
    QPushButton *Btn_PasteRow = nullptr;

private:
    TableEditorSpec m_spec;
    TableEditorCore m_core;
    void commitAllEditing();

    // Grids in which a row was copied since the last showing.
    QSet<const GridModel *> m_copiedGrids;
};
