/*
 * Draws the notice strip as a plain-text label and two flat buttons, and keeps it in step with a
 * Notices object. Each changed signal rebuilds the text, the colours, the buttons and the
 * drop-down list from all(), whose last entry is the newest. Clicks call back into Notices, which
 * emits changed and so redraws the strip. An appeared signal only raises an accessibility alert on
 * the label.
 */
#include "app/NoticeStrip.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace app {

namespace {

QString colours(Notices::Severity severity)
{
    // Error has its own background and text colours, and Warning uses the second pair.
    return severity == Notices::Severity::Error ? QStringLiteral("background: #f8d7da; color: #58151c;")
                                                : QStringLiteral("background: #fff3cd; color: #664d03;");
}

} // namespace

NoticeStrip::NoticeStrip(Notices &notices, QWidget *parent)
    : QFrame(parent), text(new QLabel(this)), more(new QToolButton(this)), dismiss(new QToolButton(this)),
      m_notices(notices), m_list(new QMenu(this))
{
    setObjectName(QStringLiteral("noticeStrip"));
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Notices"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 1, 2, 1);
    row->setSpacing(4);
    text->setTextFormat(Qt::PlainText); // file names, never markup
    text->setFocusPolicy(Qt::NoFocus);
    row->addWidget(text, 1);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setMenu(m_list);
    dismiss->setText(QStringLiteral("\u00d7"));
    dismiss->setToolTip(QStringLiteral("Dismiss this notice"));
    dismiss->setAccessibleName(QStringLiteral("Dismiss this notice"));
    for (QToolButton *b : {more, dismiss}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        row->addWidget(b);
    }
    connect(dismiss, &QToolButton::clicked, this, [this] {
        // Dismisses the newest notice, which is the one the label shows. The check keeps last()
        // from being called on an empty list.
        if (!m_notices.isEmpty())
            m_notices.dismiss(m_notices.all().last().id);
    });
    connect(&notices, &Notices::changed, this, [this] { showNotices(m_notices); });
    connect(&notices, &Notices::appeared, this, &NoticeStrip::announce);
    showNotices(notices);
}

void NoticeStrip::showNotices(const Notices &notices)
{
    const bool any = !notices.isEmpty();
    text->setText(any ? Notices::line(notices.all().last()) : QString());
    text->setToolTip(any ? notices.all().last().text : QString());
    text->setAccessibleName(any ? notices.all().last().text : QString());
    // The same %1 fills both rules, so the frame and the label share the severity's colours. With
    // no notice, the style sheet is cleared.
    setStyleSheet(any ? QStringLiteral("#noticeStrip { %1 } QLabel { %1 }").arg(colours(notices.all().last().severity))
                      : QString());
    dismiss->setVisible(any);
    more->setVisible(notices.all().size() > 1);
    more->setText(QStringLiteral("%1 notices").arg(notices.all().size()));
    m_list->clear();
    // Walks the list newest first, so the menu's top entry matches the label. Each action captures
    // the notice's id rather than its position, because positions shift as notices go.
    for (auto it = notices.all().crbegin(); it != notices.all().crend(); ++it) {
        const int id = it->id;
        m_list->addAction(Notices::line(*it), this, [this, id] { m_notices.dismiss(id); })
            ->setToolTip(QStringLiteral("Dismiss"));
    }
    if (notices.all().size() > 1)
        m_list->addAction(QStringLiteral("Dismiss all"), this, [this] { m_notices.dismissAll(); });
}

void NoticeStrip::announce(const Notices::Notice &notice)
{
    text->setAccessibleName(notice.text); // the strip shows it already: changed comes first
    // The alert on the label lets a screen reader speak the text that was just set.
    QAccessibleEvent alert(text, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace app
