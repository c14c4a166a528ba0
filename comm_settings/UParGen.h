#pragma once

#include "comm_settings/ParGenLayout.h"
#include "comm_settings/ParGenValues.h"

#include "shared/ProgramContext.h"
#include "shared/WindowBasics.h"

#include <QDialog>
#include <QHash>
#include <QRect>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TypingLimit;

// The communication-settings dialog ("Set Communication"): edits "ParGen.xml" of the open
// configuration for the run's product. Create it once at program start (object name
// "FParGen") on the run's state and show it modally with exec(); it reads the configuration
// open at that moment and reloads its file at every showing, and writes it only on OK after
// Controllo_Dati passed. Taller than the screen it opens on, it keeps the
// title and the buttons in view and lets the group boxes scroll between them.
class TFParGen : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    explicit TFParGen(ProgramState &state, QWidget *parent = nullptr);

    void Set_Lang() override;

    // Any edit, list or check box changed since the end of the last load.
    bool Is_Change = false;
    // Bytes of the enable areas of the Modbus polls and of the CAN frames.
    int Num_Modbus_Polls = 0;
    int Num_CAN_Polls = 0;

    // The values the controls hold.
    ParGenValues values() const;
    bool isGroupBoxExpanded(ParGenBox box) const { return m_boxes.isExpanded(box); }

    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormActivate();
    void Btn_OKClick();
    void Btn_CancelClick();
    bool Controllo_Dati();
    void Move_GroupBoxs();
    void Collapse_Expand_Creation();
    void Btn_GB_Collapse();
    void Btn_GB_Expande();
    void On_Change();
    void On_Click();
    void RB_WM_Single_Slave_MbusClick();
    void autoCalcBytesClick();
    std::optional<qint32> Calcolate_Byte_Used_in_MBus_Configuration();
    void Read_Number_Modbus_Polls();
    void Read_Number_CAN_Polls();

    // Where the group boxes stand. Where the form fits the screen, exactly as laid out;
    // where it does not, the boxes scroll between the title and the buttons.
    struct BoxArea
    {
        bool scrolls = false;
        QRect scroll;   // the scrolling part, in the form
        QSize page;     // all boxes, with a margin above and below
        QPoint offset;  // from the layout's place of a box to its place on the page
        int buttonsTop; // top of OK and Cancel
        QSize client;
    };
    BoxArea boxArea(const ParGenLayout &layout) const;
    void createBoxArea();
    int frameHeight() const;
    void keepOnScreen();

    void createControls();
    void wireControls();
    void setValues(const ParGenValues &values);
    void setCaption(const QString &control, const QString &text);
    QWidget *control(const QString &name) const { return m_controls.value(name); }
    // The limit of a free-text edit; null for the other edits.
    TypingLimit *typingLimit(const QString &edit) const;

    const ProductInfo &product() const { return *m_state.context.product; }
    // The gateway's form; the station alone for a gateway without one, whose OK never
    // passes (ParGenCheck.h).
    const ParGenForm &form() const;
    const Configuration &configuration() const { return m_state.configuration; }

    ProgramState &m_state;
    QHash<QString, QWidget *> m_controls;
    QScrollArea *m_boxScroll = nullptr;
    QWidget *m_boxPage = nullptr; // parent of the group boxes
    // Client height the screen gives, taken when the dialog opens; none before.
    std::optional<int> m_clientHeightLimit;
    ParGenBoxStates m_boxes;
    bool m_loadBroken = false; // the file on disk could not be read at the last showing
};
