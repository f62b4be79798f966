#include "QtLocale.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace {

// A one-character separator in Latin-1, or `fallback`.
char Separator(const QString& text, char fallback) {
  if (text.size() != 1) return fallback;
  const char16_t unit = text.front().unicode();
  if (unit == 0x202F || unit == 0x00A0) return '\xA0';  // narrow or plain no-break space
  return unit > 0 && unit <= 0xFF ? static_cast<char>(unit) : fallback;
}

// The pattern without Qt's time-zone letter 't' and the blanks in front of it; quoted text stays.
QString WithoutTimeZone(const QString& pattern) {
  QString result;
  bool quoted = false;
  for (QChar ch : pattern) {
    if (ch == u'\'') quoted = !quoted;
    if (!quoted && ch == u't') {
      while (result.endsWith(u' ')) result.chop(1);
      continue;
    }
    result += ch;
  }
  return result.trimmed();
}

std::string Latin1Pattern(const QString& pattern, const std::string& fallback) {
  for (QChar ch : pattern) {
    if (ch.unicode() > 0xFF) return fallback;
  }
  return pattern.toLatin1().toStdString();
}

}  // namespace

mpeg::LocaleSettings LocaleFromQt(const QLocale& locale) {
  mpeg::LocaleSettings settings;
  settings.ThousandSeparator = Separator(locale.groupSeparator(), settings.ThousandSeparator);
  settings.DecimalSeparator = Separator(locale.decimalPoint(), settings.DecimalSeparator);
  const QString longTime = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
  settings.ShortDateFormat =
      Latin1Pattern(locale.dateFormat(QLocale::ShortFormat), settings.ShortDateFormat);
  settings.LongTimeFormat = Latin1Pattern(longTime, settings.LongTimeFormat);
  settings.TimeSeparator = mpeg::TimeSeparatorOf(settings.LongTimeFormat, settings.TimeSeparator);
  return settings;
}

bool InstallQtFrench(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_fr"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
