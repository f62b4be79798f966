#pragma once

#include <QCoreApplication>
#include <QLocale>

#include "mpegmodel/Locale.h"

// The regional settings of the macro values, taken from a Qt locale. Characters that Latin-1
// lacks fall back to the model's defaults; the time zone of Qt's long time format is dropped,
// since the macro patterns have none.
mpeg::LocaleSettings LocaleFromQt(const QLocale& locale);

// Installs Qt's own French texts (file dialog, message box buttons, context menus): the window
// speaks French whatever the user's locale. False when the translation is not installed.
bool InstallQtFrench(QCoreApplication& application);
