#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One mode of a machine.
class WebMachineMode
{
public:
    // The value an available activity's machine mode refers to.
    int GetId() const { return id; }
    void SetId(int value) { id = value; }
    // The mode number written to the smart card.
    int GetModeId() const { return mode_id; }
    void SetModeId(int value) { mode_id = value; }

private:
    int id = 0;
    int mode_id = 0;
};

// One piece of the gym's equipment.
class WebMachine
{
public:
    // The value an available activity's machine refers to.
    int GetMachine() const { return machine; }
    void SetMachine(int value) { machine = value; }
    void SetId(int value) { id = value; }
    int GetFacility() const { return facility; }
    void SetFacility(int value) { facility = value; }
    // The machine number written to the smart card.
    int GetMachineId() const { return machine_id; }
    void SetMachineId(int value) { machine_id = value; }
    int GetManufacturerId() const { return manufacturer_id; }
    void SetManufacturerId(int value) { manufacturer_id = value; }
    // Body region trained: "U", "M" or "L".
    QByteArray GetBody() const { return body; }
    void SetBody(const QByteArray &value) { body = value; }
    // In the answer's order; the reader appends.
    QList<WebMachineMode> &GetModes() { return modes; }
    const QList<WebMachineMode> &GetModes() const { return modes; }
    QString GetName() const { return name; }
    void SetName(const QString &value) { name = value; }

private:
    int machine = 0;
    int id = 0;
    int facility = 0;
    int machine_id = 0;
    int manufacturer_id = 0;
    QByteArray body;
    QList<WebMachineMode> modes;
    QString name;
};
