#include "ListExport.h"

#include <QFile>
#include <QSaveFile>

#include "commands/ExportList.h"
#include "commands/ExportTemplate.h"

const std::vector<TExportFormat>& ExportFormats() {
  static const std::vector<TExportFormat> formats = {
      {QStringLiteral("Liste de lecture M3U (*.m3u)"), "m3u", QStringLiteral("m3u")},
      {QStringLiteral("Tableau CSV (*.csv)"), "csv", QStringLiteral("csv")},
      {QStringLiteral("Page web HTML (*.html)"), "html", QStringLiteral("html")},
      {QStringLiteral("Texte (*.txt)"), "text", QStringLiteral("txt")},
  };
  return formats;
}

QString WriteListExport(const TExportFormat& format, const std::vector<mpeg::TMPEGAudio>& files,
                        const QString& path) {
  std::string error;
  const auto tmpl = cmds::ParseExportTemplate(cmds::BuiltinTemplateDocument(format.templateName),
                                              format.templateName, error);
  if (!tmpl) return QString::fromStdString(error);  // the built-ins parse: a test sees to it
  cmds::ExportOptions options;
  options.documentPath = QFile::encodeName(path).toStdString();
  const std::string document = cmds::ExportList(*tmpl, files, options);

  // Written aside, then put in place: a failure leaves an existing file as it was.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(document.data(), static_cast<qint64>(document.size())) !=
          static_cast<qint64>(document.size()) ||
      !out.commit()) {
    return out.errorString();
  }
  return {};
}
