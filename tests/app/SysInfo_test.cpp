/*
 * Tests GetKeyValue and StartSysInfo against FakeRegistry, which records opened keys, access
 * masks, buffer sizes and closed handles, and RecordingStarter, which records the programs it is
 * asked to start. GetKeyValue turns text and little-endian numbers into a string and keeps the
 * caller's value for other types. It empties the caller's value when the key or value is missing
 * or too long, and closes the handle each time. StartSysInfo tries the tool key's command line
 * first, then MSINFO32.EXE in the folder the location key names, then known programs on the given
 * search path. When nothing starts, it ends in the Unavailable message with no icon.
 */
#include "app/SysInfo.h"

#include "ScriptedDialogs.h"
#include "SysInfoFakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using app::Registry;

namespace {

const QString ToolKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const QString LocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const QString Unavailable = "System Information Is Unavailable At This Time";

// Each int is cut to one byte, so numbers are written byte by byte, low byte first.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Registry text normally ends in NUL; nul = false covers a value stored without it, which must
// read the same.
QByteArray text(const char *s, bool nul = true)
{
    QByteArray out(s);
    if (nul)
        out.append('\0');
    return out;
}

} // namespace

TEST(GetKeyValue, ReadsTextAndNumbersAndKeepsTheCallersValueForOtherTypes)
{
    struct Case {
        const char *name;
        std::uint32_t type;
        QByteArray data;
        bool found;
        QString expected;
    };
    // Numbers are read little-endian: {0, 1, 0, 0} is 1 × 256 = 256. The 1025-byte value overflows
    // the 1024-byte buffer the function offers, so the fake reports more data, and the result is
    // false with an empty value.
    const std::vector<Case> cases{
        {"text ending in NUL", Registry::StringType, text("C:\\Tools\\msinfo32.exe"), true, "C:\\Tools\\msinfo32.exe"},
        {"text without NUL", Registry::StringType, text("C:\\Tools", false), true, "C:\\Tools"},
        {"empty text", Registry::StringType, text(""), true, ""},
        {"number", Registry::DWordType, bytes({44, 0, 0, 0}), true, "44"},
        {"number with a zero high byte", Registry::DWordType, bytes({0, 1, 0, 0}), true, "256"},
        {"largest number", Registry::DWordType, bytes({255, 255, 255, 255}), true, "4294967295"},
        {"binary", 3, bytes({1, 2, 3}), true, "caller's"},
        {"too long for the buffer", Registry::StringType, QByteArray(1025, 'x'), false, ""},
    };
    for (const Case &c : cases) {
        // A fresh fake per case, so the recorded masks, buffer sizes and handles belong to that
        // case alone.
        FakeRegistry registry;
        registry.keys[ToolKey]["PATH"] = {c.type, c.data};
        QString value = "caller's";
        EXPECT_EQ(app::GetKeyValue(registry, Registry::LocalMachine, ToolKey, "PATH", value), c.found) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
        EXPECT_EQ(registry.accessMasks, std::vector<std::uint32_t>{0x2003F}) << c.name;
        EXPECT_EQ(registry.bufferSizes, std::vector<std::uint32_t>{1024}) << c.name;
        EXPECT_EQ(registry.closed, registry.handed) << c.name; // the opened key, closed once
    }
}

TEST(GetKeyValue, AMissingKeyOrValueEmptiesTheCallersValue)
{
    FakeRegistry registry;
    registry.keys[ToolKey]["Other"] = {Registry::StringType, text("x")};
    QString value = "caller's";
    EXPECT_FALSE(app::GetKeyValue(registry, Registry::LocalMachine, LocationKey, "MSINFO", value));
    EXPECT_EQ(value, "");
    // The missing key left the handle at 0, and that 0 is still closed once.
    EXPECT_EQ(registry.closed.size(), 1u); // the handle is closed even when nothing was opened

    value = "caller's";
    EXPECT_FALSE(app::GetKeyValue(registry, Registry::LocalMachine, ToolKey, "PATH", value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(registry.closed.back(), registry.handed.back());
}

namespace {

struct StartSysInfo : ::testing::Test {
    FakeRegistry registry;
    RecordingStarter starter;
    ScriptedDialogs dialogs;
    QTemporaryDir folder;       // the tool's folder the registry names
    QTemporaryDir pathA, pathB; // a fake PATH

    // pathA and pathB form the search path, searched in that order.
    void run() { app::StartSysInfo({registry, starter, dialogs, {pathA.path(), pathB.path()}}); }

    // Writes a small shell script with the owner's execute bit, since only executable files count
    // as programs.
    static void makeExecutable(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    bool showedUnavailable() const
    {
        // True only for exactly one message, the Unavailable text, with no icon.
        return dialogs.messages == std::vector<ScriptedDialogs::Message>{{Unavailable, app::Dialogs::Icon::None}};
    }
};

} // namespace

TEST_F(StartSysInfo, TheToolsCommandLineIsStartedAsItIsAndTheFolderKeyIsNotRead)
{
    makeExecutable(pathA.filePath("hardinfo"));
    // The quoted "a b" must stay one argument when the command line is split.
    registry.keys[ToolKey]["PATH"] = {Registry::StringType, text("/opt/msinfo/msinfo32 --report \"a b\"")};
    registry.keys[LocationKey]["MSINFO"] = {Registry::StringType, text(qPrintable(folder.path()))};
    run();
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].first, "/opt/msinfo/msinfo32");
    EXPECT_EQ(starter.started[0].second, QStringList({"--report", "a b"}));
    EXPECT_EQ(registry.openedKeys, QStringList{ToolKey});
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(StartSysInfo, ACommandLineThatCannotStartEndsInTheMessage)
{
    // An empty or blank command line starts nothing. A program the starter fails to start also
    // ends in the message.
    for (const char *commandLine : {"", "   "}) {
        registry.keys[ToolKey]["PATH"] = {Registry::StringType, text(commandLine)};
        dialogs.messages.clear();
        run();
        EXPECT_TRUE(starter.started.empty()) << commandLine;
        EXPECT_TRUE(showedUnavailable()) << commandLine;
    }
    registry.keys[ToolKey]["PATH"] = {Registry::StringType, text("/opt/msinfo/msinfo32")};
    starter.succeeds = false;
    dialogs.messages.clear();
    run();
    EXPECT_EQ(starter.started.size(), 1u);
    EXPECT_TRUE(showedUnavailable());
}

TEST_F(StartSysInfo, TheFolderKeyStartsTheProgramInItOrEndsInTheMessage)
{
    makeExecutable(pathA.filePath("hardinfo")); // not tried: the registry named a place
    registry.keys[LocationKey]["MSINFO"] = {Registry::StringType, text(qPrintable(folder.path()))};
    run();
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(showedUnavailable());
    EXPECT_EQ(registry.openedKeys, QStringList({ToolKey, LocationKey}));

    makeExecutable(folder.filePath("MSINFO32.EXE"));
    dialogs.messages.clear();
    run();
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].first, folder.filePath("MSINFO32.EXE"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(StartSysInfo, WithoutRegistryTheFirstKnownProgramOnThePathStarts)
{
    run();
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(showedUnavailable());

    // hardinfo in pathB starts even though pathA holds an executable gnome-system-monitor, so the
    // order of the known names comes before the order of the folders.
    QFile(pathA.filePath("hardinfo2")).open(QIODevice::WriteOnly); // not executable: not a program
    makeExecutable(pathA.filePath("gnome-system-monitor"));
    makeExecutable(pathB.filePath("hardinfo"));
    dialogs.messages.clear();
    run();
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0], std::make_pair(pathB.filePath("hardinfo"), QStringList()));
    EXPECT_TRUE(dialogs.messages.empty());

    // The starter's failure on the found program also ends in the message; the messages were
    // cleared above, and the successful run added none.
    starter.succeeds = false;
    run();
    EXPECT_TRUE(showedUnavailable());
}
