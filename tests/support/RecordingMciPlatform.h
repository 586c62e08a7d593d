#pragma once

#include "mci/MciPlatform.h"

#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// Stands in for the media devices: records every command byte for byte and
// answers from a table (by the command without its padding), or from respond
// when it has an answer. Unknown commands succeed with an empty answer; a
// path's form for the open command is the path itself unless shortPath says
// otherwise; an error's text is "error N" unless errorTexts holds one.
class RecordingMciPlatform : public MciPlatform {
public:
    struct Sent {
        QString command;
        int returnLength;
        bool operator==(const Sent &) const = default;
    };
    struct Answer {
        quint32 code;
        QString text;
    };

    quint32 sendString(const QString &command, QString &returnText, int returnLength) override
    {
        sent.push_back({command, returnLength});
        std::optional<Answer> answer;
        if (respond)
            answer = respond(command.trimmed());
        if (const auto found = answers.find(command.trimmed()); !answer && found != answers.end())
            answer = found->second;
        if (!answer)
            return 0;
        returnText = answer->text;
        return answer->code;
    }
    QString errorString(quint32 code, int bufferLength) override
    {
        errorBuffers.push_back(bufferLength);
        const auto found = errorTexts.find(code);
        return found != errorTexts.end() ? found->second : QStringLiteral("error %1").arg(code);
    }
    QString shortPathName(const QString &path, int bufferLength) override
    {
        shortPathAsks.push_back({path, bufferLength});
        return shortPath.value_or(path);
    }

    static QString padded(const QString &command, int length) { return command.leftJustified(length, u' '); }

    // The commands sent, without their padding.
    QStringList commands() const
    {
        QStringList out;
        for (const Sent &s : sent)
            out << s.command.trimmed();
        return out;
    }

    std::vector<Sent> sent;
    std::map<QString, Answer> answers;
    std::function<std::optional<Answer>(const QString &command)> respond;
    std::map<quint32, QString> errorTexts;
    std::optional<QString> shortPath;
    std::vector<Sent> shortPathAsks;
    std::vector<int> errorBuffers;
};
