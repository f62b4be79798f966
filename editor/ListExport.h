#pragma once

#include <QString>
#include <vector>

#include "mpegmodel/MPEGAudio.h"

// "Exporter la liste…": the formats the save dialog offers, one per built-in template.
struct TExportFormat {
  QString filter;            // the file type shown in the save dialog
  const char* templateName;  // the built-in template
  QString suffix;            // added to a name given without one
};
const std::vector<TExportFormat>& ExportFormats();

// Writes the files, in this order, through the format's template into `path` (replaced as a
// whole, or left as it was on failure). Returns the system's reason on failure, else nothing.
QString WriteListExport(const TExportFormat& format, const std::vector<mpeg::TMPEGAudio>& files,
                        const QString& path);
