#pragma once

#include "ui/Numeric.h"

#include <QAccessibleWidget>
#include <QHash>

class StdSSWidget;

// The playlist as assistive technology sees it: a list whose children are its rows, the
// selected row its focused child. Row interfaces are made when first asked for and kept,
// one per position, until the list no longer reaches that far.
class StdSSAccessible : public QAccessibleWidget {
public:
    explicit StdSSAccessible(StdSSWidget *list);
    ~StdSSAccessible() override;

    // Makes Qt's accessibility ask here for every StdSSWidget; once is enough.
    static void install();

    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text t) const override;

    // The rows were added, removed or moved: positions past the end go.
    void rowsChanged();

private:
    StdSSWidget *list() const;

    mutable QHash<int, QAccessible::Id> m_rows; // by 0-based index
};
