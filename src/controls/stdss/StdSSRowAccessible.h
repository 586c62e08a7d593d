#pragma once

#include "ui/Numeric.h"

#include <QAccessibleInterface>
#include <QPointer>

class StdSSWidget;
class stdSS;

// One row of the playlist as assistive technology sees it: a list item named as a listener
// hears it ("3 of 12, Lena Vos - Harbour Lights, 3:45, on air"), selected and focused as the
// list's selection is, active while its song is on air. It stands for a position: what it
// says is read from the list each time it is asked.
class StdSSRowAccessible : public QAccessibleInterface {
public:
    StdSSRowAccessible(StdSSWidget *list, ui::Integer row);

    static QString name(const stdSS &list, ui::Integer row);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

    ui::Integer row() const { return m_row; }

private:
    QPointer<StdSSWidget> m_list;
    ui::Integer m_row;
};
