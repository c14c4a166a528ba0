/*
 * Builds the fixed-size About dialog once and refills it from the product record on every show.
 * createControls stacks three logos in one spot and makes the labels, some of them still empty;
 * showEvent then runs FormShow, which writes the texts, shows the matching logo and hides the web
 * address where the product has none to show. A click on the maker's logo or on the address ends
 * in Label4Click, which opens the product's page.
 */
#include "TFAbout.h"

#include "AboutInfo.h"
#include "VersionCheck.h"
#include "WebBrowser.h"
#include "WebSettings.h"
#include "shared/Geometry.h"
#include "shared/LabelActions.h"
#include "shared/ProductTable.h"
#include "shared/ProgramContext.h"
#include "shared/WindowLook.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace {

// Each row is tied to a control by its object name, so a control renamed in createControls must be
// renamed here too. The three logos share one rectangle because FormShow shows at most one of
// them.
const QList<WidgetGeometry> aboutGeometry = {
    {"Image2", 32, 24, 81, 81},
    {"I_ZV", 32, 24, 81, 81},
    {"I_QRM", 32, 24, 81, 81},
    {"Label1", 128, 24, 0, 0},
    {"Label2", 128, 39, 0, 0},
    {"Label6", 128, 62, 0, 0},
    {"Label9", 240, 62, 0, 0},
    {"Label3", 128, 77, 0, 0},
    {"Label10", 240, 77, 0, 0},
    {"Label8", 128, 93, 0, 0},
    {"Label12", 240, 93, 0, 0},
    {"Label4", 297, 131, 0, 0},
    {"LbButton1", 32, 115, 81, 22},
};

QLabel *createPicture(QWidget *parent, const QString &objectName, const QString &resource)
{
    // Scaled contents make the image fill the rectangle from aboutGeometry, whatever its own size.
    QLabel *picture = createLabel(parent, objectName);
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap(resource));
    return picture;
}

} // namespace

// Outside any namespace, as the resource initialiser must be called.
static void initLogoResources()
{
    // The logos live in this static library; the linker keeps them only when asked.
    Q_INIT_RESOURCE(AboutLogos);
}

TFAbout::TFAbout(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
{
    // Has to come before createControls, which loads the pixmaps from ":/logos": a path not yet
    // registered gives a null pixmap and an empty label.
    initLogoResources();
    setObjectName(QStringLiteral("FAbout"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("About..."));
    setFixedClientSize(this, 406, 148);
    createControls();
}

void TFAbout::createControls()
{
    applyWindowLook(this);
    // Set on the dialog so that its labels inherit the dark grey; Label4 overrides it with blue
    // further down.
    QPalette text = palette();
    text.setColor(QPalette::WindowText, QColor(51, 51, 51));
    setPalette(text);

    Image2 = createPicture(this, QStringLiteral("Image2"), QStringLiteral(":/logos/maker.bmp"));
    Image2->setCursor(Qt::PointingHandCursor);
    I_ZV = createPicture(this, QStringLiteral("I_ZV"), QStringLiteral(":/logos/zelvanto.png"));
    I_QRM = createPicture(this, QStringLiteral("I_QRM"), QStringLiteral(":/logos/quorrim.jpg"));

    Label1 = createLabel(this, QStringLiteral("Label1"), QStringLiteral("Software Tessaline "));
    QFont bold = font();
    bold.setBold(true);
    Label1->setFont(bold);
    // Bold text is wider, so the label is measured again after the font change.
    Label1->adjustSize();
    Label2 = createLabel(this, QStringLiteral("Label2"));
    Label6 = createLabel(this, QStringLiteral("Label6"), QStringLiteral("Software Code : "));
    Label9 = createLabel(this, QStringLiteral("Label9"));
    Label3 = createLabel(this, QStringLiteral("Label3"), QStringLiteral("Version :"));
    Label10 = createLabel(this, QStringLiteral("Label10"));
    Label8 = createLabel(this, QStringLiteral("Label8"), QStringLiteral("Document Code :"));
    Label12 = createLabel(this, QStringLiteral("Label12"));

    Label4 = createLabel(this, QStringLiteral("Label4"), makerWebAddressText());
    QFont link = font();
    link.setUnderline(true);
    Label4->setFont(link);
    QPalette blue = Label4->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label4->setPalette(blue);
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->adjustSize();

    LbButton1 = createButton(this, QStringLiteral("LbButton1"), QStringLiteral("OK"));

    applyGeometry(this, aboutGeometry);

    onClick(Label4, [this] { Label4Click(); });
    onClick(Image2, [this] { Label4Click(); });
    LbButton1->setDefault(true);
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);
}

void TFAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFAbout::FormShow()
{
    const AboutInfo info = aboutInfo(*m_state.context.product);
    setLabelText(Label2, info.description);
    setLabelText(Label9, info.softwareCode);
    setLabelText(Label10, info.version);
    setLabelText(Label12, info.documentCode);
    setLabelText(Label4, makerWebAddressText());
    // Where the font in use is wider than the one the window was drawn for, the address
    // moves left rather than running past the window's edge.
    const int rightEdge = 406 - 2;
    // Back to the drawn place first, as an earlier show may have moved the label. An address 120
    // wide would end at 297 + 120 - 1 = 416, past 404, so it moves to 404 - 120 = 284. One wider
    // than 276 stays at 128, in line with the other labels.
    Label4->move(297, 131);
    if (Label4->geometry().right() > rightEdge)
        Label4->move(std::max(128, rightEdge - Label4->width()), Label4->y());
    Image2->setVisible(info.logo == AboutLogo::Maker);
    I_ZV->setVisible(info.logo == AboutLogo::Zelvanto);
    I_QRM->setVisible(info.logo == AboutLogo::Quorrim);
    Label4->setVisible(info.showWebAddress);
    setFixedClientSize(this, 406, 148);
}

void TFAbout::Label4Click()
{
    // An empty page means there is nothing to open, and the click is ignored.
    const QString page = productPageFor(*m_state.context.product);
    if (!page.isEmpty())
        WebBrowser::openPage(page);
}
