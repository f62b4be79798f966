#pragma once

#include <QString>
#include <string>
#include <vector>

#include "commands/TagGrid.h"
#include "mpegmodel/MPEGAudio.h"

// "Exporter la liste…": the formats the save dialog offers, one per built-in template.
struct TExportFormat {
  QString filter;            // the file type shown in the save dialog
  const char* templateName;  // the built-in template
  QString suffix;            // added to a name given without one
};
const std::vector<TExportFormat>& ExportFormats();

// The format a file name's suffix names (".htm" too), or none.
const TExportFormat* ExportFormatOfName(const QString& path);

// What the HTML page is titled: the name of the folder that holds every file of the list, or
// "Liste MerlivaID3".
QString ListTitle(const std::vector<std::string>& paths);

// Lays a row's cells over the record of its file, which has just been analysed: the export
// shows the list as it stands, unsaved changes included, with the file's stream data. A title
// or artist cell that still shows what the record shows leaves the record's own (the file name
// of a file without a tag); album, year and comment are the cells' as they are, empty included.
void LayRowOverRecord(const cmds::TagGrid& grid, int row, mpeg::TMPEGAudio& record);

// Writes the files, in this order, through the format's template into `path` (replaced as a
// whole, or left as it was on failure), `title` naming the list. Returns the system's reason on
// failure, else nothing.
QString WriteListExport(const TExportFormat& format, const std::vector<mpeg::TMPEGAudio>& files,
                        const QString& path, const QString& title);
