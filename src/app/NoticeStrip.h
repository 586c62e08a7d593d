#pragma once

#include "app/Notices.h"

#include <QFrame>

class QLabel;
class QMenu;
class QToolButton;

namespace app {

// The strip above the status bar that shows the notices: the newest with its time, in the
// colour of its severity, a button that dismisses it, and with several a button that lists
// them all. It never takes the focus and holds up no click elsewhere; a screen reader hears
// each new notice.
class NoticeStrip : public QFrame {
    Q_OBJECT

public:
    explicit NoticeStrip(Notices &notices, QWidget *parent = nullptr);

    // What it shows, as the tests read it.
    QLabel *text;
    QToolButton *more;    // "3 notices": the list, each dismissed by a click
    QToolButton *dismiss; // the newest goes

private:
    void showNotices(const Notices &notices);
    void announce(const Notices::Notice &notice);

    Notices &m_notices;
    QMenu *m_list;
};

} // namespace app
