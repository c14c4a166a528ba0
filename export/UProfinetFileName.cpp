/*
 * Shows a dialog that puts a GSDML file name together from a prefix given by the product, a part
 * the user types and a date suffix. The constructor sizes the window and builds the controls from
 * one layout function, then fills in the fixed parts and the translated texts. OK checks the typed
 * part, stores the composed name in Name_File_XML and closes; the caller picks it up from there.
 */
#include "UProfinetFileName.h"

#include "export/GsdmlFileName.h"
#include "export/GsdmlTemplates.h"

#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// The prefix must stay readable in front of the user part whatever the width of the
// font at hand: a smaller size rather than a prefix hidden under the edit box.
void fitLabelToWidth(QLabel *label, int width)
{
    QFont font = label->font();
    // Shrinks in half-point steps and stops at about 6 points even if the text is still too wide.
    // A font sized in pixels reports -1 points, so it is left alone.
    while (label->sizeHint().width() > width && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
    label->adjustSize();
}

} // namespace

// The shift makes room for a longer prefix: the edit box and what stands right of it move by it,
// and the window grows equally. A shift of 40 gives a width of 580, the edit box at 219 and the OK
// button at 404. A product without a GSDML entry gets shift 0. Button positions count from
// P_Button, their parent.
ProfinetFileNameLayout profinetFileNameLayout(const ProductInfo &product)
{
    const GsdmlProduct *gsdml = gsdmlProduct(product);
    const int shift = gsdml ? gsdml->fileNameShift : 0;
    const int width = 540 + shift;
    return {width,
            205,
            {
                {"P_Title", 0, 0, width, 69},
                {"L_Select_Name", 16, 80, 0, 0},
                {"L_FixPart_1", 16, 108, 0, 0},
                {"L_XML_Fix1", 16, 131, 0, 0},
                {"L_UsedPart", 179 + shift, 108, 0, 0},
                {"E_XML_User", 179 + shift, 127, 267, 21},
                {"L_FixPart_2", 447 + shift, 108, 0, 0},
                {"L_XML_Fix2", 447 + shift, 131, 0, 0},
                {"P_Button", 0, 165, width, 40},
                {"Btn_OK", width - 176, 8, 75, 25},
                {"Btn_Cancel", width - 91, 8, 75, 25},
            }};
}

// Keeps a reference to state, which must outlive the dialog, and its product must be set
// beforehand because it is dereferenced here.
TFProfinetFileName::TFProfinetFileName(ProgramState &state, QWidget *parent, const QDate &today)
    : QDialog(parent)
    , m_state(state)
    , m_today(today)
{
    setObjectName(QStringLiteral("FProfinetFileName"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const ProfinetFileNameLayout layout = profinetFileNameLayout(*m_state.context.product);
    setFixedClientSize(this, layout.clientWidth, layout.clientHeight);
    createControls();
}

void TFProfinetFileName::createControls()
{
    applyWindowLook(this);

    // The object names are those of the layout list; change both together.
    const auto panel = [this](const char *name) {
        auto *frame = new QFrame(this);
        frame->setObjectName(QLatin1String(name));
        frame->setFrameShape(QFrame::Panel);
        frame->setFrameShadow(QFrame::Raised);
        return frame;
    };
    P_Title = panel("P_Title");
    const TitlePanel title = createTitlePanel(P_Title, *m_state.context.product);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    L_Select_Name = createLabel(this, QStringLiteral("L_Select_Name"));
    L_FixPart_1 = createLabel(this, QStringLiteral("L_FixPart_1"));
    L_XML_Fix1 = createLabel(this, QStringLiteral("L_XML_Fix1"));
    L_UsedPart = createLabel(this, QStringLiteral("L_UsedPart"));
    E_XML_User = new QLineEdit(this);
    E_XML_User->setObjectName(QStringLiteral("E_XML_User"));
    L_FixPart_2 = createLabel(this, QStringLiteral("L_FixPart_2"));
    L_XML_Fix2 = createLabel(this, QStringLiteral("L_XML_Fix2"));

    P_Button = panel("P_Button");
    Btn_OK = createButton(P_Button, QStringLiteral("Btn_OK"));
    Btn_Cancel = createButton(P_Button, QStringLiteral("Btn_Cancel"));

    const ProductInfo &product = *m_state.context.product;
    applyGeometry(this, profinetFileNameLayout(product).geometry);

    setLabelText(L_XML_Fix1, gsdmlFileNamePrefix(product));
    // Needs the geometry and the prefix text set above: the room is the gap between the two
    // controls less 4 pixels, 179 - 16 - 4 = 159 at shift 0.
    fitLabelToWidth(L_XML_Fix1, E_XML_User->x() - L_XML_Fix1->x() - 4);
    setLabelText(L_XML_Fix2, gsdmlDateSuffix(m_today));

    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFProfinetFileName::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
}

// Replaces just the translated texts, so it can run again without touching the prefix, the date or
// the user's input. The controls must exist.
void TFProfinetFileName::Set_Lang()
{
    setWindowTitle(uiText(188));
    setLabelText(L_SW_Desc, uiText(189));
    setLabelText(L_Select_Name, uiText(190));
    setLabelText(L_FixPart_1, uiText(191));
    setLabelText(L_UsedPart, uiText(192));
    setLabelText(L_FixPart_2, uiText(193));
    Btn_OK->setText(uiText(194));
    Btn_Cancel->setText(uiText(195));
}

// Runs at every showing, so a dialog moved earlier returns to the centre.
void TFProfinetFileName::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFProfinetFileName::FormShow()
{
    // Opens in the middle of the screen, not over its owner.
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFProfinetFileName::Btn_OKClick()
{
    const QString userPart = E_XML_User->text();
    // The name becomes a path in the chosen folder: it may not climb out of it.
    if (!isValidGsdmlUserPart(userPart)) {
        // The dialog stays open with the input intact for correction, and Name_File_XML is
        // unchanged.
        MessageBoxes::showError(this, profinetUserPartError());
        E_XML_User->setFocus();
        return;
    }
    // Set before accept, so the name is ready when the caller resumes. Cancel leaves an earlier
    // name standing; the caller must look at the dialog's result first.
    Name_File_XML = composeGsdmlFileName(L_XML_Fix1->text(), userPart, L_XML_Fix2->text());
    accept();
}
