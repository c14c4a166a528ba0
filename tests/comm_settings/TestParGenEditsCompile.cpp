// What the edits of the communication settings let a user type is what the compile takes:
// Update Device compiles whatever OK saved.

#include "comm_settings/ParGenForm.h"
#include "comm_settings/UParGen.h"
#include "compiler/USaveBincc.h"

#include "shared/MessageBoxes.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include "FormRows.h"
#include "GlobalsFixture.h"
#include "ParGenCompileSupport.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ParGenEditsCompile : public WindowTest
{
protected:
    void SetUp() override { ASSERT_TRUE(m_workspace.isValid()); }

    void TearDown() override { m_dialog.reset(); }

    // A new, empty configuration of the product on the row, with the dialog open on it.
    TFParGen *openOnNewConfiguration(const ProductInfo &row)
    {
        m_dialog.reset();
        m_state = newConfigurationOn(row, m_workspace.path(),
                                     QStringLiteral("Configuration%1").arg(++m_configurations));
        m_dialog = std::make_unique<TFParGen>(m_state);
        m_dialog->show();
        return m_dialog.get();
    }

    template <typename T> T *child(const QString &name) { return m_dialog->findChild<T *>(name); }

    // Presses OK; true when the dialog saved and closed.
    bool pressOk()
    {
        QTest::mouseClick(m_dialog->Btn_OK, Qt::LeftButton);
        return m_dialog->isHidden();
    }

    // Compiles the open configuration as Update Device does.
    bool compile(BankImages *images, QString *error) const
    {
        return compileConfiguration(m_state, images, error);
    }

    // Empty when the compile succeeds.
    QString compileError() const
    {
        BankImages images;
        QString error;
        return compile(&images, &error) ? QString() : error;
    }

    // Whether OK saves edit holding text and the compile then takes it. The dialog is open
    // again afterwards.
    bool okAndCompileTake(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        if (!pressOk()) {
            MessageBoxes::takeShownTexts();
            return false;
        }
        const bool compiles = compileError().isEmpty();
        m_dialog->show();
        return compiles;
    }

    QByteArray bankBytes() const
    {
        BankImages images;
        QString error;
        EXPECT_TRUE(compile(&images, &error)) << error.toStdString();
        QByteArray bytes;
        for (const BankFile &file : bankFiles(images))
            bytes += file.bytes;
        return bytes;
    }

    QTemporaryDir m_workspace;
    ProgramState m_state;
    int m_configurations = 0;
    std::unique_ptr<TFParGen> m_dialog;
};

// The lists set so that the SNMP boxes show every row, pass phrases included.
const std::pair<const char *, int> everyRowShown[] = {
    {"CB_SNMP_PROFINET_Map_Type", 1}, // "Dynamic Map (Recommended)"
    {"CB_PROFI_SNMP_Version", 2},     // "3"
    {"CB_PROFI_SNMP_Secure_Lev", 2},  // "Auth Priv"
    {"CB_PROFI_SNMP_Priv_Mode", 1},   // "AES", which shows the Hex box
    {"CB_SNMP_Version", 2},           // the agent box of the PROFINET / SNMP gateway
    {"CB_SNMP_Secure_Lev", 2},
};

// The free-text edits of the form; the others take numbers.
const QSet<QString> freeTextEdits = {
    "E_Profinet_Name_Station",  "E_SNMP_PROFINET_Contact",
    "E_SNMP_PROFINET_Location", "E_PROFI_SNMP_User",
    "E_PROFI_SNMP_Auth_Pass",   "E_PROFI_SNMP_Priv_Pass",
    "E_SNMP_Name_Of_Station",   "E_SNMP_Contact",
    "E_SNMP_Location",          "E_SNMP_User",
    "E_SNMP_Auth_Pass",         "E_SNMP_Priv_Pass",
};

// How many characters (bytes of a pass phrase typed as hexadecimal) short of what the
// compile keeps the form stops typing into edit: one for the station names and the privacy
// pass phrase unless the type's row of the form table lets them fill their fields, one for
// the SNMP user and the authentication pass phrase; none for the others.
int typingMargin(const QString &edit, int type)
{
    const ParGenForm &form = formOf(type);
    if (edit == u"E_Profinet_Name_Station")
        return form.station.nameFillsField ? 0 : 1;
    if (edit == u"E_PROFI_SNMP_Priv_Pass") {
        const ParGenGroup::SnmpV3 *snmp = form.find<ParGenGroup::SnmpV3>();
        return snmp && !snmp->privacyFillsField ? 1 : 0;
    }
    static const QSet<QString> oneShort = {"E_PROFI_SNMP_User", "E_PROFI_SNMP_Auth_Pass",
                                           "E_SNMP_Name_Of_Station", "E_SNMP_User",
                                           "E_SNMP_Auth_Pass"};
    return oneShort.contains(edit) ? 1 : 0;
}

// Whether the compile of the product type reads the element of edit: the CANopen compile
// reads none of the SNMP agent's elements, though the CANopen / SNMP gateway's form shows
// them.
bool compilesElement(const QString &edit, int type)
{
    return !productRow(type).has(ProductFamily::Canopen) || edit == u"E_Profinet_Name_Station";
}

TEST_F(ParGenEditsCompile, WhatEveryEditCanHoldCompiles)
{
    // Longer than any limit; letters and digits, so that the pass phrases typed as
    // hexadecimal take it as well.
    const QString longText = QStringLiteral("9a").repeated(24);
    for (const ProductInfo &row : productRows()) {
        const int type = row.type;
        for (bool hex : {false, true}) {
            SCOPED_TRACE(QStringLiteral("product type %1%2")
                             .arg(type)
                             .arg(hex ? ", hex" : "")
                             .toStdString());
            openOnNewConfiguration(row);
            for (const auto &[name, index] : everyRowShown)
                child<QComboBox>(QLatin1String(name))->setCurrentIndex(index);
            auto *hexBox = child<QCheckBox>(QStringLiteral("CB_PROFI_SNMP_Priv_Pass_Hex"));
            if (hex && !hexBox->isVisible())
                continue;
            hexBox->setChecked(hex);
            // Authentication needs a pass phrase of 8 characters at least.
            for (const char *name : {"E_PROFI_SNMP_Auth_Pass", "E_SNMP_Auth_Pass"})
                child<QLineEdit>(QLatin1String(name))->setText(QStringLiteral("authpass"));
            // The walk starts from a configuration that OK saves and the compile takes.
            ASSERT_TRUE(pressOk()) << MessageBoxes::takeShownTexts().join('\n').toStdString();
            EXPECT_EQ(compileError(), QString());
            m_dialog->show();

            QSet<QString> saved;
            for (QLineEdit *edit : m_dialog->findChildren<QLineEdit *>()) {
                if (!edit->isVisible() || !edit->isEnabled())
                    continue;
                const QString name = edit->objectName();
                SCOPED_TRACE(name.toStdString());
                const QString before = edit->text();
                edit->clear();
                QTest::keyClicks(edit, longText);
                const QString held = edit->text();
                if (!pressOk()) {
                    // The checks refuse it (a number edit): nothing was saved.
                    MessageBoxes::takeShownTexts();
                    edit->setText(before);
                    continue;
                }
                saved.insert(name);
                BankImages images;
                QString error;
                const bool compiled = compile(&images, &error);
                EXPECT_TRUE(compiled) << error.toStdString() << " holding " << held.toStdString();
                // The next opening loads what was saved, the long text included; each
                // edit is tried on its own.
                m_dialog->show();
                ASSERT_EQ(edit->text(), held);
                if (compiled && freeTextEdits.contains(name) && compilesElement(name, type)) {
                    // The bank files keep every character the edit took, and the compile
                    // takes no more than the form's margin beyond them.
                    const bool hexPhrase = name == u"E_PROFI_SNMP_Priv_Pass" &&
                                           hexBox->isVisible() && hexBox->isChecked();
                    QByteArray bytes;
                    for (const BankFile &file : bankFiles(images))
                        bytes += file.bytes;
                    EXPECT_TRUE(bytes.contains(hexPhrase ? QByteArray::fromHex(held.toLatin1())
                                                         : held.toLatin1()))
                        << held.toStdString();
                    const int step = hexPhrase ? 2 : 1;
                    const int margin = typingMargin(name, type);
                    ASSERT_LT(held.size() + (margin + 1) * step, longText.size());
                    if (margin > 0) {
                        EXPECT_TRUE(
                            okAndCompileTake(edit, longText.left(held.size() + margin * step)));
                    }
                    EXPECT_FALSE(
                        okAndCompileTake(edit, longText.left(held.size() + (margin + 1) * step)));
                }
                edit->setText(before);
            }
            // Every free-text edit shown took its longest text through OK.
            for (const QString &name : freeTextEdits) {
                if (child<QLineEdit>(name)->isVisible()) {
                    EXPECT_TRUE(saved.contains(name)) << name.toStdString();
                }
            }
        }
    }
}

TEST_F(ParGenEditsCompile, SnmpLocationOfTheModbusSlaveGateway)
{
    openOnNewConfiguration(productRow(16));
    QLineEdit *location = child<QLineEdit>(QStringLiteral("E_SNMP_PROFINET_Location"));
    location->setText(QStringLiteral("Hall 3 / Rack B"));
    location->selectAll();
    QTest::keyClicks(location, QStringLiteral("Building 7, hall 3, rack B, slot 12 left"));
    EXPECT_EQ(location->text(), QStringLiteral("Building 7, hall"));
    ASSERT_TRUE(pressOk()) << MessageBoxes::takeShownTexts().join('\n').toStdString();
    EXPECT_TRUE(readAll(m_state.configuration.File_ParGen)
                    .contains("<SNMP_Location>Building 7, hall</SNMP_Location>"));
    const QByteArray bytes = bankBytes();
    EXPECT_TRUE(bytes.contains("Building 7, hall"));
}

} // namespace
