#pragma once

#include <QString>

namespace settings {

// The table of settings as the documents show it, so that they cannot drift from the code.

// For --help: every setting with its key, environment variable and default, then the variables.
QString helpText();
// For the manual page: its SETTINGS and ENVIRONMENT sections.
QString manualSections();
// For the README: a table.
QString markdownTable();

// The line of the manual page's source that manualSections() takes the place of.
inline constexpr char ManualMarker[] = ".\\\" The settings and the environment, from the table of settings.";

} // namespace settings
