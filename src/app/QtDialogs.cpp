/*
 * Implements Dialogs with modal Qt boxes titled AppTitle, parented to the owner widget, which may
 * be null. Each call blocks in its own exec loop until the operator answers.
 */
#include "app/QtDialogs.h"

#include "app/AppInfo.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace app {

namespace {

QMessageBox::Icon qtIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    // None, and any value outside the switch, gives a box without an icon.
    return QMessageBox::NoIcon;
}

} // namespace

void QtDialogs::message(const QString &text, Icon icon)
{
    QMessageBox box(qtIcon(icon), AppTitle, text, QMessageBox::Ok, m_owner);
    box.setTextFormat(Qt::PlainText); // error texts carry file names, never markup
    box.exec();
}

bool QtDialogs::confirm(const QString &question)
{
    QMessageBox box(QMessageBox::Question, AppTitle, question, QMessageBox::Yes | QMessageBox::No, m_owner);
    // No is the default button, so Enter alone never confirms.
    box.setDefaultButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::input(const QString &prompt, const QString &defaultAnswer)
{
    bool accepted = false;
    const QString answer =
        QInputDialog::getText(m_owner, AppTitle, prompt, QLineEdit::Normal, defaultAnswer, &accepted);
    // A cancelled dialog returns an empty string, whatever the field held.
    return accepted ? answer : QString();
}

QString QtDialogs::openFileName(const QString &caption, const QString &filter)
{
    // An empty start folder leaves the choice of folder to Qt. Cancelling returns an empty string.
    return QFileDialog::getOpenFileName(m_owner, caption, QString(), filter);
}

QString QtDialogs::saveFileName(const QString &caption, const QString &filter)
{
    return QFileDialog::getSaveFileName(m_owner, caption, QString(), filter);
}

} // namespace app
