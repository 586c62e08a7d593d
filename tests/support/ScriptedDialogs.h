#pragma once

#include "app/Dialogs.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// Stands in for the message and input boxes: records what was shown and
// answers inputs from a queue ("", a cancelled box, once it is empty).
// whileOpen runs inside every box, where timers and player events would.
class ScriptedDialogs : public app::Dialogs {
public:
    struct Message {
        QString text;
        Icon icon;
        bool operator==(const Message &) const = default;
    };
    struct Input {
        QString prompt, defaultAnswer;
        bool operator==(const Input &) const = default;
    };

    std::vector<Message> messages;
    std::vector<Input> inputs;
    std::deque<QString> answers;
    // The confirmations asked, and their answers from a queue (No once it is empty).
    QStringList questions;
    std::deque<bool> confirmations;
    // The file dialogs: their captions, and the files chosen, from a queue ("" once it is empty).
    QStringList fileDialogs;
    std::deque<QString> files;
    std::function<void()> whileOpen;

    void message(const QString &text, Icon icon = Icon::None) override
    {
        messages.push_back({text, icon});
        if (whileOpen)
            whileOpen();
    }

    bool confirm(const QString &question) override
    {
        questions << question;
        if (whileOpen)
            whileOpen();
        if (confirmations.empty())
            return false;
        const bool yes = confirmations.front();
        confirmations.pop_front();
        return yes;
    }

    QString input(const QString &prompt, const QString &defaultAnswer) override
    {
        inputs.push_back({prompt, defaultAnswer});
        if (whileOpen)
            whileOpen();
        if (answers.empty())
            return {};
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QString openFileName(const QString &caption, const QString &) override { return file(caption); }
    QString saveFileName(const QString &caption, const QString &) override { return file(caption); }

private:
    QString file(const QString &caption)
    {
        fileDialogs << caption;
        if (whileOpen)
            whileOpen();
        if (files.empty())
            return {};
        QString chosen = files.front();
        files.pop_front();
        return chosen;
    }
};
