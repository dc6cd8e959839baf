#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <vector>

namespace kiosktest {

// How the fixture server (tests/fixtures/kiosk_server.py) answers the requests
// a fault matches, in place of its routes. A field left empty matches every
// request or changes nothing of the answer, so a fault that says nothing of
// the answer lets the routes answer; the first fault that matches wins.
// Written with designated initializers; each member has an initializer of its
// own, without which the compiler warns of every member a fault leaves out.
struct Fault
{
    // Which requests it answers.
    QString method{};
    QString path{};                 // a shell pattern of the path, without the leading "/"
    QMap<QString, QString> query{}; // items the request's query must hold
    QString requestBody{};          // a shell pattern of the request's body

    // How it answers them.
    int status = 0;        // this status in place of the route's, with `body`
    QJsonValue body{};     // a text goes as it is, an array or object as JSON
    double delay = 0;      // seconds before the answer goes
    bool truncate = false; // half the body, then the connection closes
    bool drop = false;     // the connection closes with no answer
    bool hold = false;     // no answer while the server's control holds this fault (a minute at most)

    // This fault's requests answered as `answer` says; what `answer` says of
    // the requests is not read.
    Fault With(const Fault &answer) const;
};

// The fixture server's control with these faults and, when given, these
// routes (a JSON array text).
QByteArray FaultsControl(const std::vector<Fault> &faults, const QByteArray &routes = {});

}
