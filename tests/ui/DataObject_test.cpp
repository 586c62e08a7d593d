#include "ui/DataObject.h"

#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QString escaped(const QString &before, std::initializer_list<uchar> bytes, const QString &after)
{
    QString name = before;
    for (uchar byte : bytes)
        name += QChar(char16_t(ui::EscapedByteBase + byte));
    return name + after;
}

} // namespace

// A drag's file names keep every byte: valid UTF-8 is read as such (noncharacters too), each byte that is not stays
// itself (never a replacement character, which would name another file); other URLs are left out.
TEST(DataObject, LocalFilesKeepEveryByteOfTheirNames)
{
    const struct {
        QByteArray url;
        QString file;
    } cases[] = {
        {"file:///music/song.ogg", "/music/song.ogg"},
        {"file:///music/caf%C3%A9%20bar.ogg", QString::fromUtf8("/music/caf\xC3\xA9 bar.ogg")},
        {"file:///music/a%EF%BF%BEb%EF%BF%BF.ogg", QString::fromUtf8("/music/a\xEF\xBF\xBE"
                                                                     "b\xEF\xBF\xBF.ogg")},
        {"file:///music/caf%E9.ogg", escaped("/music/caf", {0xE9}, ".ogg")},
        {"file:///music/%C3%A9%FF", escaped(QString::fromUtf8("/music/\xC3\xA9"), {0xFF}, "")},
        {"file:///music/cut%E2%82.ogg", escaped("/music/cut", {0xE2, 0x82}, ".ogg")},
        {"file:///music/overlong%C0%AF.ogg", escaped("/music/overlong", {0xC0, 0xAF}, ".ogg")},
    };
    QMimeData drag;
    QList<QUrl> urls{QUrl("https://example.org/song.ogg")};
    QStringList expected;
    for (const auto &c : cases) {
        urls << QUrl::fromEncoded(c.url);
        expected << c.file;
    }
    drag.setUrls(urls);
    EXPECT_EQ(ui::localFiles(&drag), expected);
}
