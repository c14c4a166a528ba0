#pragma once

#include "CanByteMaps.h"

#include "shared/Geometry.h"
#include "shared/WindowBasics.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct ProgramState;

// The byte-map dialog of one side: the frames of the frame table on the left, the
// positions of the selected frame's eight bytes on the right. Bytes beyond the frame's
// length are disabled and marked "Not in use". It loads the frame and map files of the
// run's open configuration at every showing; OK checks the map and rewrites the map file.
class CanByteMapDialog : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    CanByteMapDialog(CanMapSide side, const QString &objectName, ProgramState &state,
                     QWidget *parent = nullptr);

    void Set_Lang() override;

    CanByteMap &byteMap() { return m_map; }

    // Design handlers, public so that tests can reach them.
    void FormShow();
    void ListBox1Click();
    // Takes over what edit box byte (1 to 8) holds for the selected frame when it is
    // left (Edit1Exit to Edit8Exit); false after a refusal, the focus back in the box.
    bool Edit_Exit(int byte);
    void bitbtn1Click();

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *ST_Title_Cob = nullptr;
    QLabel *ST_Title_Bytes = nullptr;
    QListWidget *ListBox1 = nullptr;
    QList<QFrame *> Panel;         // Panel1 to Panel8
    QList<QLineEdit *> Edit;       // Edit1 to Edit8
    QList<QLabel *> CaptionBefore; // StaticText3, 5, ... 17
    QList<QLabel *> CaptionAfter;  // StaticText4, 6, ... 18
    QList<QLabel *> NotInUse;      // Label19 to Label26
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls(); // FormCreate's controls
    // Shows frame (from 0) in the eight rows; -1 for none.
    void showFrame(int frame);
    // Takes over every box whose text differs from its byte's position: the edit a
    // click on OK or on another frame leaves. False at the first refusal.
    bool takeOverEdits();
    int textBase() const;
    QString version() const;

    // Whether a position was taken over or typed since the last load.
    bool isChanged() const;

    ProgramState &m_state;
    CanMapSide m_side;
    CanByteMap m_map;
    QByteArray m_loadedBytes; // the map as the last load left it, as it would be saved
    int m_shownFrame = -1;
    bool m_inExit = false;
};

class TF_Rec_Info : public CanByteMapDialog
{
    Q_OBJECT

public:
    explicit TF_Rec_Info(ProgramState &state, QWidget *parent = nullptr);
};

class TF_Sen_Info : public CanByteMapDialog
{
    Q_OBJECT

public:
    explicit TF_Sen_Info(ProgramState &state, QWidget *parent = nullptr);
};

// The places of the dialog's controls (client 654 x 508).
QList<WidgetGeometry> canByteMapGeometry();
