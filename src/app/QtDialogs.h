#pragma once

#include "app/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace app {

// Message and input boxes in Qt: each runs its own event loop, so timers and
// player events go on while it is open.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget *owner = nullptr) : m_owner(owner) {}

    void setOwner(QWidget *owner) { m_owner = owner; }

    void message(const QString &text, Icon icon = Icon::None) override;
    bool confirm(const QString &question) override;
    QString input(const QString &prompt, const QString &defaultAnswer) override;
    QString openFileName(const QString &caption, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &filter) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace app
