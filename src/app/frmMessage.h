#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

namespace app {

// "Shutting down...": shown while the program ends. It ends the program
// itself two seconds after it appears, or when it is closed.
class frmMessage : public QWidget {
    Q_OBJECT

public:
    explicit frmMessage(std::function<void()> endProgram, QWidget *parent = nullptr);
    ~frmMessage() override;

    // Unloading ends the program at once.
    void unload();

    QTimer Timer1;
    // Called once, after the text has first been painted (not inside the paint).
    std::function<void()> painted;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_endProgram;
    bool m_painted = false;
};

} // namespace app
