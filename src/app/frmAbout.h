#pragma once

#include "app/SysInfo.h"
#include "ui/Shape.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace app {

class Dialogs;

// The About box: title, version and description of the program, and a way to
// the system information tool. Shown modally.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    // This platform: no registry, the tool looked for on the PATH.
    explicit frmAbout(Dialogs &dialogs, QWidget *parent = nullptr);
    explicit frmAbout(const SysInfoPlatform &platform, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    void load();

    SysInfoPlatform m_platform;
    QLabel *picIcon = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;
    std::array<ui::Line, 2> Line1; // an etched separator: a grey line over a white one
};

} // namespace app
