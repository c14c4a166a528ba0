#pragma once

#include "mbus_scan/ElAES.h"

#include "shared/Geometry.h"
#include "shared/WindowBasics.h"

#include <QDialog>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The key dialog of the scan window: a small borderless panel where the user types the
// 16-byte key of an encrypted wireless meter in hexadecimal. A key is a secret: the box
// is emptied whenever the dialog closes, so that it never shows a key again, and the
// key typed is handed over once.
class TFInsertKeyWireless : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    explicit TFInsertKeyWireless(QWidget *parent = nullptr);

    void Set_Lang() override;
    void Btn_OKClick();

    // The key accepted by the last OK; the dialog forgets it.
    std::optional<AesKey> takeKey();

    void done(int result) override;

    static const QList<WidgetGeometry> &geometry();

    QFrame *Panel = nullptr;
    QLabel *L_InsKey = nullptr;
    QLineEdit *E_Key = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

private:
    void createControls(); // FormCreate's controls
    std::optional<AesKey> m_key;
};
