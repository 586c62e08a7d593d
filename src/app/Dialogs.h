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
    // Yes or No to what is about to be done; No unless the operator says Yes.
    virtual bool confirm(const QString & /*question*/) { return false; }
    // The operator's answer, or "" when the box is cancelled.
    virtual QString input(const QString &prompt, const QString &defaultAnswer) = 0;
    // The desktop's file dialogs: the file chosen, or "" when the dialog is cancelled. filter as
    // QFileDialog takes it ("Playlists (*.m3u8 *.pls);;All files (*)").
    virtual QString openFileName(const QString & /*caption*/, const QString & /*filter*/) { return {}; }
    virtual QString saveFileName(const QString & /*caption*/, const QString & /*filter*/) { return {}; }
};

} // namespace app
