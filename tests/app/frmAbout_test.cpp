/*
 * Tests the About box built over a fake registry, a recording starter and scripted dialogs with an
 * empty search path. It checks the labels' texts and title font, that every child lies inside the
 * dialog, and that OK is the default button. It also checks closing by OK, Enter and Escape, and
 * that System Info goes through the registry lookup to the starter or to the Unavailable message.
 */
#include "app/frmAbout.h"

#include "ScriptedDialogs.h"
#include "SysInfoFakes.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct About : ::testing::Test {
    FakeRegistry registry;
    RecordingStarter starter;
    ScriptedDialogs dialogs;
    // The empty search path leaves the registry as the only way to find the tool.
    app::frmAbout box{app::SysInfoPlatform{registry, starter, dialogs, {}}};

    template <typename T> T *child(const char *name) { return box.findChild<T *>(name); }
};

} // namespace

TEST_F(About, ShowsTitleVersionAndDescription)
{
    EXPECT_EQ(box.windowTitle(), "About tarvika");
    EXPECT_EQ(child<QLabel>("lblTitle")->text(), "tarvika");
    EXPECT_EQ(child<QLabel>("lblVersion")->text(), "Version 1.0 RC1 (Build 44)");
    EXPECT_EQ(child<QLabel>("lblDescription")->text(),
              "Automation software for radio stations and other broadcasters. Winamp is used to play media, but media "
              "control is handled by tarvika.");
    EXPECT_FALSE(child<QLabel>("lblDisclaimer")->text().isEmpty());
    EXPECT_FALSE(child<QLabel>("picIcon")->pixmap().isNull());
    EXPECT_TRUE(child<QLabel>("lblTitle")->font().bold());
    EXPECT_DOUBLE_EQ(child<QLabel>("lblTitle")->font().pointSizeF(), 13.5);

    // Every element lies inside the dialog.
    const QRect inside = box.rect();
    // Every child's geometry must fit inside the dialog's own rectangle.
    for (const QWidget *w : box.findChildren<QWidget *>())
        EXPECT_TRUE(inside.contains(w->geometry())) << w->objectName().toStdString();
    EXPECT_TRUE(child<QPushButton>("cmdOK")->isDefault());
}

TEST_F(About, OkEnterAndEscapeClose)
{
    struct Case {
        const char *how;
        std::function<void()> act;
        int result;
    };
    const std::vector<Case> cases{
        {"OK", [&] { child<QPushButton>("cmdOK")->click(); }, QDialog::Accepted},
        {"Enter", [&] { QTest::keyClick(&box, Qt::Key_Return); }, QDialog::Accepted},
        {"Escape", [&] { QTest::keyClick(&box, Qt::Key_Escape); }, QDialog::Rejected},
    };
    for (const Case &c : cases) {
        // Shown again in each case, since the previous case closed it.
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        c.act();
        EXPECT_FALSE(box.isVisible()) << c.how;
        EXPECT_EQ(box.result(), c.result) << c.how;
    }
}

TEST_F(About, SystemInfoLooksTheToolUp)
{
    // Thirteen characters plus the terminating NUL make 14 bytes, so the value carries its NUL as
    // registry text does.
    registry.keys["SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"]["PATH"] = {app::Registry::StringType,
                                                                          QByteArray("/opt/msinfo32", 14)};
    child<QPushButton>("cmdSysInfo")->click();
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].first, "/opt/msinfo32");

    // With no keys and nothing on the search path, the click must end in the one Unavailable
    // message.
    registry.keys.clear(); // and nothing on the (empty) search path
    child<QPushButton>("cmdSysInfo")->click();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "System Information Is Unavailable At This Time");
}
