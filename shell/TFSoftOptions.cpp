/*
 * Edits the program settings in a tabbed dialog whose controls hold the pending choices until OK.
 * Each show goes through FormShow, which copies the settings into the boxes and Language_In_Use
 * and rereads the language files; Btn_OKClick copies them back and then has the main window renew
 * its timer state. A language click differs: it replaces the UI texts at once and leaves only the
 * name to be stored by OK. The manual update check runs inside its button's handler and reports in
 * LL_Check_Update. setShellWindows supplies the two other windows this dialog works with, and both
 * are tested for null before use.
 */
#include "TFSoftOptions.h"

#include "SoftOptions.h"
#include "TFTessalineFirmWare.h"
#include "VersionCheck.h"
#include "WebBrowser.h"
#include "shared/Geometry.h"
#include "shared/LabelActions.h"
#include "shared/LanguageList.h"
#include "shared/MessageBoxes.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

namespace {

// Positions count from each control's own parent: Btn_OK at 16, 6 lies inside P_Button, not at the
// top of the dialog. The names must match the object names given in createControls, including the
// numbered I_L and L_L pairs, which have places for slots 1 to 6.
const QList<WidgetGeometry> softOptionsGeometry = {
    {"P_Title", 0, 0, 509, 69},
    {"PC_Options", 0, 69, 509, 264},
    {"P_Button", 0, 333, 509, 40},
    {"Btn_OK", 16, 6, 110, 28},
    {"Btn_Cancel", 134, 6, 110, 28},
    // Language page
    {"L_Sel_Lang", 12, 11, 0, 0},
    {"I_L1", 24, 40, 48, 48},
    {"I_L2", 26, 94, 48, 48},
    {"I_L3", 24, 148, 48, 48},
    {"I_L4", 254, 40, 48, 48},
    {"I_L5", 254, 94, 48, 48},
    {"I_L6", 254, 148, 48, 48},
    {"L_L1", 80, 56, 0, 0},
    {"L_L2", 80, 110, 0, 0},
    {"L_L3", 80, 164, 0, 0},
    {"L_L4", 310, 56, 0, 0},
    {"L_L5", 310, 110, 0, 0},
    {"L_L6", 310, 164, 0, 0},
    {"L_Page_Lang", 220, 212, 0, 0},
    {"Btn_Prev", 12, 204, 110, 28},
    {"Btn_Next", 379, 205, 110, 28},
    // Connection Options page
    {"CB_En_Con", 12, 16, 0, 0},
    {"CB_Update", 36, 47, 0, 0},
    {"Btn_Check_Update", 36, 78, 204, 28},
    {"LL_Check_Update", 40, 120, 0, 0},
    // Advanced Functions page
    {"Btn_Advance_Functions", 12, 14, 228, 28},
    // Software Settings page
    {"CB_Soft_Set_Jump_Table", 12, 16, 0, 0},
    {"CB_DoubleClick_Auto_Size", 12, 39, 0, 0},
};

// A line longer than the page has room for wraps within it, rather than run off its edge.
void fitToPage(QLabel *label)
{
    // Leaves the same margin on the right as on the left: a label at x 40 on a page 500 wide has
    // 500 - 2 * 40 = 420 to fill.
    const int room = label->parentWidget()->width() - 2 * label->x();
    // Wrapping left on by an earlier, longer text would spoil the measurement, so the text is
    // first sized as unwrapped.
    label->setWordWrap(false);
    label->adjustSize();
    if (label->width() > room) {
        label->setWordWrap(true);
        label->resize(room, label->heightForWidth(room));
    }
}

QWidget *createPage(QTabWidget *pages, const QString &objectName, const QString &caption)
{
    // Made without a parent because addTab gives the page to the tab widget, which then owns it.
    auto *page = new QWidget;
    page->setObjectName(objectName);
    pages->addTab(page, caption);
    return page;
}

QCheckBox *createCheckBox(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(objectName);
    box->adjustSize();
    return box;
}

} // namespace

TFSoftOptions::TFSoftOptions(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("FSoftOptions"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedClientSize(this, 509, 373);
    createControls();
}

void TFSoftOptions::createControls()
{
    applyWindowLook(this);

    P_Title = new QWidget(this);
    P_Title->setObjectName(QStringLiteral("P_Title"));
    const ProductInfo &product = *m_state.context.product;
    const TitlePanel title =
        createTitlePanel(P_Title, product, titleCodePointSize2004Small(product));
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    P_Button = new QWidget(this);
    P_Button->setObjectName(QStringLiteral("P_Button"));
    Btn_OK = createButton(P_Button, QStringLiteral("Btn_OK"));
    Btn_Cancel = createButton(P_Button, QStringLiteral("Btn_Cancel"));

    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));

    TS_Language = createPage(PC_Options, QStringLiteral("TS_Language"), QString());
    L_Sel_Lang = createLabel(TS_Language, QStringLiteral("L_Sel_Lang"));
    // Slots count from 1, as in the object names and in the geometry table, while I_L and L_L
    // count from 0; slot n is therefore found at n - 1.
    for (int slot = 1; slot <= languagesPerPage; ++slot) {
        QLabel *flag = createLabel(TS_Language, QStringLiteral("I_L%1").arg(slot));
        flag->setScaledContents(true);
        flag->setCursor(Qt::PointingHandCursor);
        QLabel *name = createLabel(TS_Language, QStringLiteral("L_L%1").arg(slot));
        name->setCursor(Qt::PointingHandCursor);
        // The slot is captured by value, as the loop variable is gone by the time of a click.
        // Picture and name lead to the same choice.
        onClick(flag, [this, slot] { LangClick(slot); });
        onClick(name, [this, slot] { LangClick(slot); });
        I_L.append(flag);
        L_L.append(name);
    }
    L_Page_Lang = createLabel(TS_Language, QStringLiteral("L_Page_Lang"));
    Btn_Prev = createButton(TS_Language, QStringLiteral("Btn_Prev"));
    Btn_Prev->setIcon(standardIcon(QStyle::SP_ArrowLeft));
    Btn_Next = createButton(TS_Language, QStringLiteral("Btn_Next"));
    Btn_Next->setIcon(standardIcon(QStyle::SP_ArrowRight));
    // The picture stands on the right of the caption, pointing the way it goes.
    Btn_Next->setLayoutDirection(Qt::RightToLeft);

    TS_Con_Options = createPage(PC_Options, QStringLiteral("TS_Con_Options"), QString());
    CB_En_Con = createCheckBox(TS_Con_Options, QStringLiteral("CB_En_Con"), QString());
    CB_Update = createCheckBox(TS_Con_Options, QStringLiteral("CB_Update"), QString());
    Btn_Check_Update = createButton(TS_Con_Options, QStringLiteral("Btn_Check_Update"));
    LL_Check_Update = createLabel(TS_Con_Options, QStringLiteral("LL_Check_Update"));
    LL_Check_Update->hide();

    TS_AdvanceFunctions = createPage(PC_Options, QStringLiteral("TS_AdvanceFunctions"), QString());
    Btn_Advance_Functions = createButton(TS_AdvanceFunctions, QStringLiteral("Btn_Advance_Functions"));

    // This page and its boxes carry fixed English captions; Set_Lang does not touch them.
    TS_Soft_Settings = createPage(PC_Options, QStringLiteral("TS_Soft_Settings"),
                                  QStringLiteral("Software Settings"));
    CB_Soft_Set_Jump_Table =
        createCheckBox(TS_Soft_Settings, QStringLiteral("CB_Soft_Set_Jump_Table"),
                       QStringLiteral("Jump into next field in the tables by pressing the Enter Key"));
    CB_DoubleClick_Auto_Size =
        createCheckBox(TS_Soft_Settings, QStringLiteral("CB_DoubleClick_Auto_Size"),
                       QStringLiteral("Enable Auto Size of Table Columns by Double Click"));

    applyGeometry(this, softOptionsGeometry);

    // Pages a product lacks are hidden, not left out, so their controls still exist and Set_Lang,
    // FormShow and Btn_OKClick can use them without asking about the product.
    const SoftOptionsPages pages = softOptionsPages(product);
    PC_Options->setTabVisible(PC_Options->indexOf(TS_Con_Options), pages.connectionOptions);
    PC_Options->setTabVisible(PC_Options->indexOf(TS_AdvanceFunctions), pages.advancedFunctions);
    PC_Options->setTabVisible(PC_Options->indexOf(TS_Soft_Settings), pages.softwareSettings);

    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Both buttons share one handler and pass themselves along, which is how it tells the
    // direction.
    connect(Btn_Prev, &QPushButton::clicked, this, [this] { Btn_NextClick(Btn_Prev); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { Btn_NextClick(Btn_Next); });
    // toggled also fires when the program changes a tick, so the setChecked calls in FormShow pass
    // through this handler as well as the user's clicks.
    for (QCheckBox *box : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
        connect(box, &QCheckBox::toggled, this, &TFSoftOptions::CB_En_ConClick);
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    connect(LL_Check_Update, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);
    connect(Btn_Advance_Functions, &QPushButton::clicked, this,
            &TFSoftOptions::Btn_Advance_FunctionsClick);

    // Needs every control above to exist, since it writes to them without a check.
    Set_Lang();
}

void TFSoftOptions::setTabCaption(QWidget *page, const QString &caption)
{
    // The tab is looked up by its page, so a change in the order of the tabs does not put captions
    // on the wrong one.
    PC_Options->setTabText(PC_Options->indexOf(page), caption);
}

void TFSoftOptions::setCheckBoxText(QCheckBox *box, const QString &text)
{
    box->setText(text);
    // No layout manages the box, so it must be resized by hand or a longer translation would be
    // cut off.
    box->adjustSize();
}

void TFSoftOptions::Set_Lang()
{
    setWindowTitle(uiText(51));
    setLabelText(L_SW_Desc, uiText(52));
    setTabCaption(TS_Language, uiText(53));
    setTabCaption(TS_Con_Options, uiText(54));
    setLabelText(L_Sel_Lang, uiText(55));
    // Page 1 of 1 is only a placeholder, and L_Sel_Lang has just lost the language name too.
    // Update_Lang_Page writes the real values, so it has to run after this method whenever the
    // dialog is in use.
    setLabelText(L_Page_Lang, uiText(56) + QStringLiteral("1") + uiText(57) + QStringLiteral("1"));
    Btn_Prev->setText(uiText(58));
    Btn_Next->setText(uiText(59));
    setCheckBoxText(CB_En_Con, uiText(60));
    setCheckBoxText(CB_Update, uiText(61));
    Btn_Check_Update->setText(uiText(62));
    Btn_OK->setText(uiText(63));
    Btn_Cancel->setText(uiText(64));
    setTabCaption(TS_AdvanceFunctions, uiText(855));
    Btn_Advance_Functions->setText(uiText(856));
}

void TFSoftOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFSoftOptions::FormShow()
{
    const ProgramSettings &settings = m_state.context.settings;
    // A working copy: language clicks change this one, and the stored name stays as it was unless
    // OK is pressed.
    Language_In_Use = settings.Language_Name;
    Create_Lang_List();
    Update_CheckBox();
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(settings.Enable_Internet);
    CB_Update->setChecked(settings.Enable_Update);
    CB_Soft_Set_Jump_Table->setChecked(settings.Enable_Jump_Field_Tables);
    CB_DoubleClick_Auto_Size->setChecked(settings.Enable_DblClick_AutoSize);
    // A tick that did not change raised no signal: settle the enabled states here.
    Update_CheckBox();
}

void TFSoftOptions::Create_Lang_List()
{
    // Read from disk on every show, so language files added or removed while the program runs are
    // noticed. Show_Page goes back to 1 because the old page may no longer exist.
    SL_Languages = listLanguageFiles(m_state.context.workspace.Language_Dir);
    Show_Page = 1;
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::Update_Lang_Page(int Num_Page)
{
    // With six slots and eight languages, page 2 holds two names: slots 1 and 2 are filled and
    // slots 3 to 6 are hidden, which also clears what the previous page left there.
    const LanguagePage page = languagePage(SL_Languages, Num_Page);
    setLabelText(L_Sel_Lang, uiText(55) + Language_In_Use);
    setLabelText(L_Page_Lang, uiText(56) + QString::number(Num_Page) + uiText(57)
                                  + QString::number(page.pageCount));
    Btn_Prev->setVisible(page.showPrevious);
    Btn_Next->setVisible(page.showNext);
    for (int slot = 1; slot <= languagesPerPage; ++slot) {
        QLabel *flag = I_L.at(slot - 1);
        QLabel *name = L_L.at(slot - 1);
        if (slot > page.names.size()) {
            flag->hide();
            name->hide();
            continue;
        }
        const QString language = page.names.at(slot - 1);
        setLabelText(name, language);
        name->show();
        const QString flagPath = languageFlagPath(m_state.context.workspace.Language_Dir, language);
        const QPixmap picture = flagPath.isEmpty() ? QPixmap() : QPixmap(flagPath);
        flag->setPixmap(picture);
        // A language without a readable flag shows its name alone.
        flag->setVisible(!picture.isNull());
    }
}

void TFSoftOptions::Btn_NextClick(QObject *sender)
{
    // Show_Page stays between 1 and the page count: of three pages, Next on page 2 gives 3 and a
    // further Next changes nothing, just as Previous does nothing on page 1. The bounds are tested
    // here as well, although the buttons are hidden where they lead nowhere.
    const int pages = languagePageCount(int(SL_Languages.size()));
    if (sender == Btn_Next) {
        if (Show_Page + 1 <= pages)
            ++Show_Page;
    } else if (Show_Page >= 2) {
        --Show_Page;
    }
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::LangClick(int slot)
{
    // The slot is a place on the page being shown, so the name depends on Show_Page too. An empty
    // answer means no language stands there.
    const QString chosen = languageNameAt(SL_Languages, Show_Page, slot);
    if (chosen.isEmpty())
        return;
    const QString question = uiText(67) + Language_In_Use + uiText(68) + chosen + uiText(69);
    // Yes loses nothing: another click changes the texts back, and only OK stores the choice.
    if (MessageBoxes::ask(this, question, {.onEnter = MessageBoxes::Answer::Yes}) !=
        MessageBoxes::Answer::Yes)
        return;
    Language_In_Use = chosen;

    // The texts change now; the stored choice changes only with OK.
    QString shown = chosen;
    m_state.context.UI_Texts = languageTexts(m_state.context.workspace.Language_Dir, shown);
    // The new texts are installed before any window is told to renew its captions, as uiText would
    // otherwise still give the old language.
    installUiTexts(m_state.context.UI_Texts);

    // The main window passes the change on to the program's windows; without one, this dialog can
    // only renew its own texts.
    if (m_mainWindow)
        m_mainWindow->Change_Language();
    else
        Set_Lang();
    // The captions have just been rewritten, so the chosen language's name and the page number are
    // put back.
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::setShellWindows(TFTessalineFirmWare *mainWindow, QDialog *advanceFunctions)
{
    // Plain pointers that are only kept for later calls; a null mainWindow limits a language
    // change to this dialog, and a null advanceFunctions leaves its button without effect.
    m_mainWindow = mainWindow;
    m_advanceFunctions = advanceFunctions;
}

void TFSoftOptions::CB_En_ConClick()
{
    Update_CheckBox();
}

void TFSoftOptions::Update_CheckBox()
{
    // Both ticks are read afresh each time, so it does not matter which box changed. Only the
    // enabled states are set; a disabled CB_Update keeps its tick and has it back when the
    // internet box is ticked again.
    const SoftOptionsEnabling enabling =
        softOptionsEnabling(CB_En_Con->isChecked(), CB_Update->isChecked());
    CB_Update->setEnabled(enabling.updateBox);
    Btn_Check_Update->setEnabled(enabling.checkButton);
}

void TFSoftOptions::Btn_OKClick()
{
    // A reference into the shared state, so each assignment below is seen at once by whatever else
    // reads the settings.
    ProgramSettings &settings = m_state.context.settings;
    settings.Language_Name = Language_In_Use;
    settings.Enable_Internet = CB_En_Con->isChecked();
    // Taken as ticked even while the box is disabled.
    settings.Enable_Update = CB_Update->isChecked();
    // Boxes on hidden pages still hold what FormShow gave them.
    settings.Enable_Jump_Field_Tables = CB_Soft_Set_Jump_Table->isChecked();
    settings.Enable_DblClick_AutoSize = CB_DoubleClick_Auto_Size->isChecked();
    // Comes after the settings are written, so that the main window decides about its timer from
    // the new ticks and not the old ones.
    if (m_mainWindow)
        m_mainWindow->updateTimerState();
    accept();
}

void TFSoftOptions::Btn_Advance_FunctionsClick()
{
    // Absent in a program without the advanced functions: the button does nothing.
    if (m_advanceFunctions)
        m_advanceFunctions->exec();
}

bool TFSoftOptions::Check_Version()
{
    return checkForNewerVersion(*m_state.context.product);
}

int TFSoftOptions::Conv_Version(const QString &Ver_str)
{
    // The leading :: picks the free function; without it this method would call itself without
    // end.
    return ::Conv_Version(Ver_str);
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    using Outcome = VersionCheckResult::Outcome;
    const ProductInfo &product = *m_state.context.product;
    // The wait is bounded but may last seconds: the line says whom it waits for.
    setPlainLabelText(LL_Check_Update, uiText(2058).arg(versionServerFor(product)));
    fitToPage(LL_Check_Update);
    LL_Check_Update->show();
    // Override cursors stack, so this call and the restore after the check must stay paired, or
    // the wait cursor would remain over the whole program.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const VersionCheckResult result = checkVersion(product);
    QGuiApplication::restoreOverrideCursor();
    switch (result.outcome) {
    case Outcome::Newer:
        // Only a newer version turns the line into a link. Its target is the download page, which
        // comes back as the argument of LL_Check_UpdateLinkClick when the user clicks it.
        setLinkText(LL_Check_Update, downloadPageFor(product), uiText(65));
        break;
    case Outcome::NotNewer:
        setPlainLabelText(LL_Check_Update, uiText(66));
        break;
    // Never "No Update Available" when the server was not heard: there may well be one.
    case Outcome::NoAnswer:
        setPlainLabelText(LL_Check_Update, uiText(2059).arg(result.server, result.error));
        break;
    case Outcome::BadReply:
        setPlainLabelText(LL_Check_Update, uiText(2060).arg(result.server, result.error));
        break;
    }
    // The result differs in length from the waiting text, so the label is measured again: a short
    // answer drops the wrapping and a long error message gains it.
    fitToPage(LL_Check_Update);
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString &link)
{
    // The link is the address set by the last check that found a newer version, so nothing has to
    // be looked up again here.
    WebBrowser::openPage(link);
}
