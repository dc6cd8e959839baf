#pragma once

#include <QDialog>

// The connection dialog; created hidden at start-up.
class TConnectionForm : public QDialog
{
    Q_OBJECT
public:
    explicit TConnectionForm(QWidget *parent = nullptr);
};

extern TConnectionForm *ConnectionForm;
