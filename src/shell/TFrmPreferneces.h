#pragma once

#include <QDialog>

class QLineEdit;

// The staff settings dialog: the server address with Save and Cancel.
class TFrmPreferneces : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPreferneces(QWidget *parent = nullptr);

    QLineEdit *addressEdit() const { return m_address; }

private:
    void Save();

    QLineEdit *m_address;
};
