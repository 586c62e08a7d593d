/*
 * Declares the root MPRIS adaptor, a child of the Mpris object it is built on, whose properties
 * read fixed answers from no, yes and none.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace app {

class Mpris;

// org.mpris.MediaPlayer2: who the console is. It raises its window; it never quits from the bus.
class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ yes)
    Q_PROPERTY(bool CanSetFullscreen READ no)
    Q_PROPERTY(bool Fullscreen READ no)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)

public:
    explicit MprisRoot(Mpris &service);

    bool no() const { return false; }
    bool yes() const { return true; }
    QString identity() const;
    QString desktopEntry() const;
    // An empty list: no URI schemes or MIME types are offered for opening.
    QStringList none() const { return {}; }

public slots:
    void Raise();
    // Left empty to match CanQuit reading false.
    void Quit() {}

private:
    Mpris &m_service;
};

} // namespace app
