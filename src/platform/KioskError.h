#pragma once

#include <QString>
#include <stdexcept>

namespace kiosk {

// The program's general error: raised with a message that the application's
// error display shows as it stands.
class KioskError : public std::runtime_error
{
public:
    explicit KioskError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

}
