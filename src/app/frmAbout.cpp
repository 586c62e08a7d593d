/*
 * Builds a fixed-size About dialog whose elements are placed in twips converted to screen pixels,
 * fills in the program's title and version, and paints an etched separator. The one-argument
 * constructor supplies this platform's system information setup: a registry and a program starter
 * shared by every About box, and the PATH folders read at each construction. build runs before
 * load, which writes into the labels build makes. The separator's pixel positions are computed
 * once, in build.
 */
#include "app/frmAbout.h"

#include "app/AppInfo.h"
#include "app/NoRegistry.h"
#include "app/QtProgramStarter.h"
#include "app/TwipsLayout.h"
#include "ui/ElementPainter.h"
#include "ui/Font.h"
#include "ui/Numeric.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace app {

namespace {

SysInfoPlatform thisPlatform(Dialogs &dialogs)
{
    // Function statics live until the program ends, so the references SysInfoPlatform holds stay
    // valid after this returns.
    static NoRegistry registry;
    static QtProgramStarter starter;
    return {registry, starter, dialogs, pathFolders()};
}

// Rounded like the separator's ends must be: to whole pixels, ties to even.
float pixelsX(float twips, const ui::TwipsPerPixel &f) { return float(ui::roundHalfEven(f.toPixelsX(twips))); }
float pixelsY(float twips, const ui::TwipsPerPixel &f) { return float(ui::roundHalfEven(f.toPixelsY(twips))); }

QLabel *label(QWidget *parent, const char *name, const QString &text = {})
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

frmAbout::frmAbout(Dialogs &dialogs, QWidget *parent) : frmAbout(thisPlatform(dialogs), parent) {}

// Title bar, system menu and close button only: no minimize or maximize, and a fixed size.
frmAbout::frmAbout(const SysInfoPlatform &platform, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_platform(platform)
{
    build();
    load();
}

void frmAbout::build()
{
    const ui::TwipsPerPixel f = ui::TwipsPerPixel::ofScreen();
    setFont(ui::Font{QStringLiteral("MS Sans Serif"), 8.25f}.toQFont());
    // The design's size is that of the area inside the border: it is what holds the elements.
    const ui::PixelRect size = ui::twipsToPixels(0, 0, 5730, 3555, f);
    setFixedSize(size.width, size.height);

    // Buttons first: OK takes the focus.
    cmdOK = button(this, "cmdOK", QStringLiteral("OK"));
    place(cmdOK, 4245, 2625, 1260, 345, f);
    cmdOK->setDefault(true); // Enter presses it; Escape closes the dialog just the same
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    cmdSysInfo = button(this, "cmdSysInfo", QStringLiteral("&System Info..."));
    place(cmdSysInfo, 4260, 3075, 1245, 345, f);
    // The platform copied at construction decides where the tool is looked for and how it starts.
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(m_platform); });

    picIcon = label(this, "picIcon");
    QIcon icon = QApplication::windowIcon();
    // A fallback picture when the application sets no window icon.
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_MediaVolume);
    picIcon->setPixmap(icon.pixmap(32, 32));
    place(picIcon, 240, 240, 540, 540, f);
    picIcon->resize(picIcon->pixmap().deviceIndependentSize().toSize()); // sized to its picture

    lblTitle = label(this, "lblTitle");
    lblTitle->setFont(ui::Font{QStringLiteral("MS Sans Serif"), 13.5f, true}.toQFont());
    place(lblTitle, 1050, 240, 3885, 480, f);
    lblVersion = label(this, "lblVersion");
    place(lblVersion, 1050, 780, 3885, 225, f);
    lblDescription = label(this, "lblDescription",
                           QStringLiteral("Automation software for radio stations and other broadcasters. Winamp is "
                                          "used to play media, but media control is handled by tarvika."));
    place(lblDescription, 1050, 1125, 3885, 1170, f);
    lblDisclaimer = label(this, "lblDisclaimer",
                          QStringLiteral("Copyright \u00A9 the tarvika developers. All rights reserved. Provided as "
                                         "is, without warranty. For help, ask your station's engineers."));
    place(lblDisclaimer, 255, 2640, 3870, 825, f);

    // The grey line lies at 2445 twips, and the white one 15 twips lower and 15 twips further
    // right, which gives the etched look.
    Line1[0] = {pixelsX(90, f), pixelsY(2445, f), pixelsX(5654, f), pixelsY(2445, f), true, ui::rgb(0x80, 0x80, 0x80)};
    Line1[1] = {
        pixelsX(105, f), pixelsY(2460, f), pixelsX(5654, f), pixelsY(2460, f), true, ui::rgb(0xFF, 0xFF, 0xFF), 2};
}

void frmAbout::load()
{
    setWindowTitle(QStringLiteral("About ") + AppTitle);
    // Major 1, minor 2 and revision 34 read "Version 1.2 RC1 (Build 34)".
    lblVersion->setText(QStringLiteral("Version %1.%2 RC1 (Build %3)").arg(AppMajor).arg(AppMinor).arg(AppRevision));
    lblTitle->setText(AppTitle);
}

void frmAbout::paintEvent(QPaintEvent *event)
{
    // The background is drawn first; the lines lie between the description, which ends at 2295
    // twips, and the disclaimer and OK button, which start at 2625, so no child covers them.
    QDialog::paintEvent(event);
    QPainter painter(this);
    for (const ui::Line &line : Line1)
        ui::paint(painter, line);
}

} // namespace app
