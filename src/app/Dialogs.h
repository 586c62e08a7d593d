#pragma once

#include <QString>

namespace app {

// The program's message boxes and input box. Both carry the application's
// title as caption and are modal, but never stop timers or player events:
// they return when the operator closes them.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Critical, Question };

    virtual ~Dialogs() = default;

    // A message with an OK button.
    virtual void message(const QString &text, Icon icon = Icon::None) = 0;
    // The operator's answer, or "" when the box is cancelled.
    virtual QString input(const QString &prompt, const QString &defaultAnswer) = 0;
};

} // namespace app
