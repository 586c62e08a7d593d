/*
 * A frameless splash window, centred on the primary screen, that shows "Shutting down..." and ends
 * the program through the endProgram callback. The callback runs at most once, either when Timer1
 * fires after 2000 ms or when the window is closed. The separate painted callback runs once,
 * queued after the first paint.
 */
#include "app/frmMessage.h"

#include "app/TwipsLayout.h"
#include "ui/Font.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace app {

frmMessage::frmMessage(std::function<void()> endProgram, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_endProgram(std::move(endProgram))
{
    const ui::TwipsPerPixel twips = ui::TwipsPerPixel::ofScreen();
    // The size is given in twips and converted with the screen's twips per pixel.
    const ui::PixelRect size = ui::twipsToPixels(0, 0, 5805, 1980, twips);
    setFixedSize(size.width, size.height);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto *label = new QLabel(QStringLiteral("Shutting down..."), this);
    label->setFont(ui::Font{QStringLiteral("MS Sans Serif"), 9.75f, true}.toQFont());
    place(label, 360, 720, 5055, 495, twips);

    Timer1.setInterval(2000);
    connect(&Timer1, &QTimer::timeout, this, &frmMessage::unload);
    Timer1.start();
}

frmMessage::~frmMessage() = default;

void frmMessage::unload()
{
    Timer1.stop();
    // The callback is cleared before it runs, so the timer and a close that both reach unload end
    // the program only once.
    if (auto end = std::exchange(m_endProgram, nullptr))
        end();
}

void frmMessage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Only the first paint goes on to queue the painted callback.
    if (std::exchange(m_painted, true))
        return;
    // The callback is queued so that it runs after paintEvent has returned, never inside it.
    QTimer::singleShot(0, this, [this] {
        if (auto then = std::exchange(painted, nullptr))
            then();
    });
}

void frmMessage::closeEvent(QCloseEvent *event)
{
    event->accept();
    unload();
}

} // namespace app
