#pragma once

#include <QLabel>

namespace app {

// Says a short text in the operator's screen reader's own voice, and shows it. With Qt 6.8 or
// later through an announcement; before, the label is a notification that shows again with
// each text, which screen readers (Orca among them) speak as it shows.
class Announcer : public QLabel {
    Q_OBJECT

public:
    explicit Announcer(QWidget *parent = nullptr);

    void say(const QString &text);
};

} // namespace app
