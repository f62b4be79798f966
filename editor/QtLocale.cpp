/*
 * Fills the MPEG model's locale settings from a Qt locale and installs Qt's own French texts.
 * Where Qt gives nothing usable, the settings keep their defaults.
 */
#include "QtLocale.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace {

// A one-character separator in UTF-8, or `fallback`.
std::string Separator(const QString& text, const std::string& fallback) {
  // Counted in code points, not bytes: a narrow no-break space is one character but three bytes in
  // UTF-8.
  return text.toUcs4().size() == 1 ? text.toStdString() : fallback;
}

// The pattern without Qt's time-zone letter 't' and the blanks in front of it; quoted text stays.
QString WithoutTimeZone(const QString& pattern) {
  QString result;
  bool quoted = false;
  for (QChar ch : pattern) {
    // A doubled quote flips the state twice and so leaves it as it was.
    if (ch == u'\'') quoted = !quoted;
    if (!quoted && ch == u't') {
      while (result.endsWith(u' ')) result.chop(1);
      // "HH:mm:ss t" loses its blank, then the letter, and becomes "HH:mm:ss". Blanks left by a
      // leading 't' go in the final trim.
      continue;
    }
    result += ch;
  }
  return result.trimmed();
}

std::string Utf8Pattern(const QString& pattern, const std::string& fallback) {
  return pattern.isEmpty() ? fallback : pattern.toStdString();
}

}  // namespace

mpeg::LocaleSettings LocaleFromQt(const QLocale& locale) {
  mpeg::LocaleSettings settings;
  settings.ThousandSeparator = Separator(locale.groupSeparator(), settings.ThousandSeparator);
  settings.DecimalSeparator = Separator(locale.decimalPoint(), settings.DecimalSeparator);
  const QString longTime = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
  settings.ShortDateFormat =
      Utf8Pattern(locale.dateFormat(QLocale::ShortFormat), settings.ShortDateFormat);
  settings.LongTimeFormat = Utf8Pattern(longTime, settings.LongTimeFormat);
  // Reads the long time format, so that must be set first.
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
  // Once loaded, the translator lives as long as the application, its parent.
  return QCoreApplication::installTranslator(translator);
}
