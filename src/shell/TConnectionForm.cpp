#include "TConnectionForm.h"

TConnectionForm *ConnectionForm = nullptr;

TConnectionForm::TConnectionForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConnectionForm"));
}
