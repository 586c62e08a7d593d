#pragma once

#include "nowplaying/Song.h"

#include <QObject>
#include <QString>

namespace nowplaying {

// One place the song on air is told to. send() returns at once: the work is done on the event
// loop or a thread of the output's own, and its end is told with delivered() or failed(why).
class Output : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Output() override = default;

    virtual void send(const Song &song) = 0;
    // Where it goes, as the operator's notices name it (never a password).
    virtual QString name() const = 0;

signals:
    void delivered();
    void failed(const QString &why);
};

} // namespace nowplaying
