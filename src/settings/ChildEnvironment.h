#pragma once

#include <QProcessEnvironment>

namespace settings {

// The environment a program tarvika starts gets: its own, without the daemon's password
// (MPD_HOST keeps its host).
QProcessEnvironment childEnvironment(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

} // namespace settings
