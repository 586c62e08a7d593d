// Feeds arbitrary command strings, one a line, to the media-device command
// interpreter. The devices are stand-ins that keep their state in memory, so a
// run covers parsing and the alias table without starting players.
#include "mci/ModuleMultimedia.h"
#include "mci/device/MciInterpreter.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

class MemoryDevice : public MciDevice {
public:
    std::optional<qint64> length() override { return 60000; }
    qint64 position() override { return m_position; }
    MciError play(qint64 from, qint64 to) override
    {
        if (from < 0 || from > to || to > 60000)
            std::abort(); // the interpreter checks the bounds before a device sees them
        m_position = to;
        return MciError::None;
    }
    MciError setChannel(MciChannel, bool) override { return MciError::None; }
    MciError setVolume(MciChannel channel, int volume) override
    {
        if (volume < 0 || volume > 1000)
            std::abort();
        m_volume[static_cast<int>(channel)] = volume;
        return MciError::None;
    }
    int volume(MciChannel channel) const override { return m_volume[static_cast<int>(channel)]; }

private:
    qint64 m_position = 0;
    int m_volume[3] = {1000, 1000, 1000};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    MciInterpreter interpreter([](const MciCommand &, MciError &) { return std::make_unique<MemoryDevice>(); });
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const QString &line : input.split(u'\n')) {
        QString answer;
        const int returnLength = line.size() % 2 ? 128 : 0;
        const quint32 code = interpreter.sendString(line, answer, returnLength);
        if (code != 0 && interpreter.errorString(code, 128).size() > 127)
            std::abort();
        if (answer.size() >= 128)
            std::abort();
    }
    // The wrapper over the same devices, with the last line as the alias.
    ModuleMultimedia mci(interpreter);
    const QString alias = input.section(u'\n', -1);
    ui::Long length = 0;
    mci.IsAtEnd(alias, length);
    mci.GetVolume(alias, "left");
    return 0;
}
