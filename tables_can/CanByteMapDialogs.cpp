/*
 * Edits a CanByteMap through a frame list and eight edit boxes, of which only the selected frame's
 * are filled. Each showing loads the map and keeps its serialized bytes as the state to compare
 * with. Typed text goes into the map through Edit_Exit, whether the user leaves a box, presses
 * Enter, selects another frame or clicks OK. The map is the only store, so boxes must be taken
 * over before another frame is shown. OK then checks image limits and duplicates, and closes after
 * a successful save.
 */
#include "CanByteMapDialogs.h"

#include "CanFrameTables.h"

#include "shared/MessageBoxes.h"
#include "shared/ProductTable.h"
#include "shared/ProgramContext.h"
#include "shared/ULanguage.h"
#include "shared/WaitCursor.h"
#include "shared/WindowLook.h"

#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

namespace {

constexpr int clientWidth = 654;
constexpr int clientHeight = 508;
constexpr int panelTop = 96;
constexpr int panelStep = 45;

QString indexed(const char *name, int number)
{
    return QLatin1String(name) + QString::number(number);
}

// Object names of the captions before and after edit box k (1 to 8), and of its label.
QString captionBeforeName(int k)
{
    return indexed("StaticText", 1 + 2 * k);
}
QString captionAfterName(int k)
{
    return indexed("StaticText", 2 + 2 * k);
}
QString notInUseName(int k)
{
    return indexed("Label", 18 + k);
}

} // namespace

// Gives the places of all controls as name and rectangle. The rows of an edit box and its labels
// are relative to their panel, which is their parent, while the others are relative to the dialog.
QList<WidgetGeometry> canByteMapGeometry()
{
    // The names must outlive the returned rows.
    static const QList<QByteArray> names = [] {
        // The order within each group of five is what the index arithmetic below relies on: panel,
        // edit, caption before, caption after, not-in-use label.
        QList<QByteArray> n;
        for (int k = 1; k <= 8; ++k)
            n << indexed("Panel", k).toLatin1() << indexed("Edit", k).toLatin1()
              << captionBeforeName(k).toLatin1() << captionAfterName(k).toLatin1()
              << notInUseName(k).toLatin1();
        return n;
    }();
    // The list is 8 * 45 - 4 = 356 high and ends at 96 + 356 = 452, level with the last panel,
    // which starts at 96 + 7 * 45 = 411 and is 41 high.
    QList<WidgetGeometry> geometry = {
        {"ST_Title_Cob", 16, 76, 0, 0},
        {"ListBox1", 16, panelTop, 150, 8 * panelStep - 4},
        {"ST_Title_Bytes", 184, 76, 0, 0},
        {"Btn_OK", clientWidth - 16 - 2 * 88 - 8, clientHeight - 40, 88, 28},
        {"Btn_Cancel", clientWidth - 16 - 88, clientHeight - 40, 88, 28},
    };
    for (int k = 1; k <= 8; ++k) {
        // For k = 3 this is 10, so names 10 to 14 are Panel3, Edit3, StaticText7, StaticText8 and
        // Label21, and the panel stands at 96 + 2 * 45 = 186.
        const int i = (k - 1) * 5;
        geometry.append({names[i].constData(), 184, panelTop + (k - 1) * panelStep, 454, 41});
        geometry.append({names[i + 1].constData(), 218, 9, 64, 22});
        geometry.append({names[i + 2].constData(), 10, 13, 0, 0});
        geometry.append({names[i + 3].constData(), 290, 13, 0, 0});
        geometry.append({names[i + 4].constData(), 392, 13, 0, 0});
    }
    return geometry;
}

CanByteMapDialog::CanByteMapDialog(CanMapSide side, const QString &objectName, ProgramState &state,
                                   QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_side(side)
    , m_map(side)
{
    setObjectName(objectName);
    setModal(true);
    setFixedClientSize(this, clientWidth, clientHeight);
    createControls();
}

void CanByteMapDialog::createControls()
{
    applyWindowLook(this);
    const TitlePanel title = createTitlePanel(this, *m_state.context.product);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    ST_Title_Cob = createLabel(this, QStringLiteral("ST_Title_Cob"));
    ST_Title_Bytes = createLabel(this, QStringLiteral("ST_Title_Bytes"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    for (int k = 1; k <= 8; ++k) {
        auto *panel = new QFrame(this);
        panel->setObjectName(indexed("Panel", k));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        Panel.append(panel);
        CaptionBefore.append(createLabel(panel, captionBeforeName(k)));
        auto *edit = new QLineEdit(panel);
        edit->setObjectName(indexed("Edit", k));
        // The filter sees Enter and the loss of focus before the box does; both lead to Edit_Exit.
        edit->installEventFilter(this);
        Edit.append(edit);
        CaptionAfter.append(createLabel(panel, captionAfterName(k)));
        NotInUse.append(createLabel(panel, notInUseName(k)));
    }
    Btn_OK = createButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = createButton(this, QStringLiteral("Btn_Cancel"));
    // Enter in an edit box takes over what was typed; it does not close the dialog.
    Btn_OK->setAutoDefault(false);
    Btn_Cancel->setAutoDefault(false);

    applyGeometry(this, canByteMapGeometry());

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row == m_shownFrame)
            return;
        // A position that cannot be taken over keeps its frame selected.
        if (!takeOverEdits()) {
            // Without the blocker, putting the selection back would raise the same signal again
            // from inside its own handler.
            const QSignalBlocker blocker(ListBox1);
            ListBox1->setCurrentRow(m_shownFrame);
            return;
        }
        ListBox1Click();
    });
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &CanByteMapDialog::bitbtn1Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    askBeforeDiscardingEdits(this, [this] { return isChanged(); });
    Set_Lang();
}

int CanByteMapDialog::textBase() const
{
    // Both sides keep their texts in the same order from this number on: the receive side uses 337
    // to 352, the send side 367 to 382. A text added for one side must take the same offset on the
    // other.
    return m_side == CanMapSide::Receive ? 337 : 367;
}

QString CanByteMapDialog::version() const
{
    return canTableVersion(*m_state.context.product);
}

void CanByteMapDialog::Set_Lang()
{
    const int b = textBase();
    setWindowTitle(uiText(b));
    setLabelText(L_SW_Desc, uiText(b + 1));
    Btn_OK->setText(uiText(b + 2));
    Btn_Cancel->setText(uiText(b + 3));
    setLabelText(ST_Title_Cob, uiText(b + 4));
    setLabelText(ST_Title_Bytes, uiText(b + 5));
    int after = b + 14; // "of PROFINET"
    if (m_state.context.product->joinsToSnmpAgent(ProductFamily::Can))
        after = m_side == CanMapSide::Receive ? 878 : 879; // "of SNMP"
    for (int k = 0; k < 8; ++k) {
        setLabelText(CaptionBefore[k], uiText(b + 6 + k));
        setLabelText(CaptionAfter[k], uiText(after));
        setLabelText(NotInUse[k], uiText(b + 15));
    }
}

void CanByteMapDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again by the system: reloading
    // then would throw away what the user typed.
    if (!event->spontaneous())
        FormShow();
}

bool CanByteMapDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a box takes its position over and stays; only elsewhere is it OK's.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // For an object that is no line edit the cast gives null, which is not in the list, so the
        // index is -1 and the key passes on.
        const qsizetype box = Edit.indexOf(qobject_cast<QLineEdit *>(watched));
        if (box >= 0 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            Edit_Exit(int(box) + 1);
            // Returning true ends the key event here, so it never reaches the default button.
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Another window taking the focus (a message box) does not leave the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (int k = 1; k <= 8; ++k) {
                if (watched == Edit[k - 1])
                    Edit_Exit(k);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CanByteMapDialog::FormShow()
{
    CanMapLoadResult result;
    {
        const WaitCursor wait;
        result = m_map.load(*m_state.context.product, m_state.configuration);
        // Taken after the load, also after one that stopped early, so that only the user's later
        // edits count as changes.
        m_loadedBytes = m_map.fileBytes(version());
        // Clearing and selecting would otherwise run the row handler, which would take the texts
        // of the previous showing over into the map just loaded.
        const QSignalBlocker blocker(ListBox1);
        ListBox1->clear();
        ListBox1->addItems(m_map.cobIds());
        if (m_map.frameCount() > 0)
            ListBox1->setCurrentRow(0);
    }
    // The old number belongs to the previous load. An empty list has current row -1, so the call
    // below then shows eight disabled boxes.
    m_shownFrame = -1;
    ListBox1Click();
    // The message waits until the wait cursor is gone and the boxes show what could be loaded.
    if (!result.message.isEmpty())
        MessageBoxes::showError(this, result.message);
}

void CanByteMapDialog::ListBox1Click()
{
    showFrame(ListBox1->currentRow());
}

void CanByteMapDialog::showFrame(int frame)
{
    // A number outside the frames becomes -1, for which no byte is in use and each text is "none".
    m_shownFrame = frame >= 0 && frame < m_map.frameCount() ? frame : -1;
    for (int k = 1; k <= 8; ++k) {
        const bool inUse = m_map.isByteInUse(m_shownFrame, k);
        Panel[k - 1]->setEnabled(inUse);
        NotInUse[k - 1]->setVisible(!inUse);
        Edit[k - 1]->setText(m_map.positionText(m_shownFrame, k));
    }
}

// Compares the box with the map and stores only a differing text, so leaving an untouched box has
// no effect. That also lets a loaded position outside the image stay until OK checks it, instead
// of raising an error when the user merely passes through its box.
bool CanByteMapDialog::Edit_Exit(int byte)
{
    if (m_inExit || !m_map.isByteInUse(m_shownFrame, byte))
        return true;
    QLineEdit *edit = Edit[byte - 1];
    if (edit->text() == m_map.positionText(m_shownFrame, byte))
        return true;
    const std::optional<QString> error = m_map.setPosition(m_shownFrame, byte, edit->text());
    if (!error)
        return true;
    // The message box and the focus change below can make boxes lose the focus and call this
    // method again. The flag makes those nested calls return at once, so one refusal gives one
    // message.
    m_inExit = true;
    MessageBoxes::showError(this, *error);
    // The old position stays: the box shows it again, ready to be typed over.
    edit->setText(m_map.positionText(m_shownFrame, byte));
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    m_inExit = false;
    return false;
}

// Looks at the boxes of the shown frame for text not yet taken over, then compares the whole map
// with the loaded bytes. A position changed and then set back to its old value does not count as a
// change.
bool CanByteMapDialog::isChanged() const
{
    for (int k = 1; k <= 8; ++k) {
        if (m_map.isByteInUse(m_shownFrame, k) &&
            Edit[k - 1]->text() != m_map.positionText(m_shownFrame, k))
            return true;
    }
    return m_map.fileBytes(version()) != m_loadedBytes;
}

bool CanByteMapDialog::takeOverEdits()
{
    for (int k = 1; k <= 8; ++k) {
        // Stopping here leaves the focus in the refused box. Boxes before it have already been
        // stored, those after it are not yet looked at.
        if (!Edit_Exit(k))
            return false;
    }
    return true;
}

// Runs its steps from cheap to final: take over the boxes, check limits, check duplicates, ask
// about an incomplete load, save. Each failure returns with the dialog open and the edits kept.
void CanByteMapDialog::bitbtn1Click()
{
    if (!takeOverEdits())
        return;
    // Typed positions were checked against the limit when taken over, but those read from the file
    // were not, and the limit may be smaller than when they were saved.
    if (const std::optional<CanMapFailure> failure = m_map.positionOutsideImage()) {
        {
            // The row handler is kept out because the frame is shown explicitly below. That call
            // is needed even if the row was already selected, since then no signal would come.
            const QSignalBlocker blocker(ListBox1);
            ListBox1->setCurrentRow(failure->frame);
        }
        showFrame(failure->frame);
        MessageBoxes::showError(this, failure->message);
        Edit[failure->byte - 1]->setFocus(Qt::OtherFocusReason);
        Edit[failure->byte - 1]->selectAll();
        return;
    }
    if (const std::optional<QString> duplicate = m_map.Controlla_dati()) {
        MessageBoxes::showError(this, *duplicate);
        return;
    }
    const QString path = m_side == CanMapSide::Receive ? m_state.configuration.File_CAN_Rec_Info
                                                       : m_state.configuration.File_CAN_Send_Info;
    // Frames or positions that never reached the dialog would be lost by the save.
    if (m_map.loadIncomplete() &&
        !MessageBoxes::askSaveAfterIncompleteLoad(this, path, LoadedContent::Rows))
        return;
    QString error;
    bool saved = false;
    {
        // The block ends the wait cursor before an error message can appear.
        const WaitCursor wait;
        saved = m_map.save(path, version(), &error);
    }
    if (!saved) {
        MessageBoxes::showError(this, error);
        return;
    }
    accept();
}

TF_Rec_Info::TF_Rec_Info(ProgramState &state, QWidget *parent)
    : CanByteMapDialog(CanMapSide::Receive, QStringLiteral("F_Rec_Info"), state, parent)
{
}

TF_Sen_Info::TF_Sen_Info(ProgramState &state, QWidget *parent)
    : CanByteMapDialog(CanMapSide::Send, QStringLiteral("F_Sen_Info"), state, parent)
{
}
