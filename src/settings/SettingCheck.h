#pragma once

#include "settings/Setting.h"

#include <QString>

namespace settings {

// Why value cannot be the setting's, in a few words; empty when it can. An empty value always can:
// it stands for the default. A password's words never quote it.
QString settingProblem(const Setting &setting, const QString &value);

// The value as the program uses it: a choice in lower case, the rest as given.
QString normalized(const Setting &setting, const QString &value);

// value fit to be quoted in a message: control characters shown as '?', cut short when long.
QString shownValue(const QString &value);

} // namespace settings
