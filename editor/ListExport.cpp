/*
 * Picks an export format, titles the list and writes its files through a template. The formats
 * live in one static table, and a save name's suffix leads back to an entry in it. Before writing,
 * each row's cells can be laid over its analysed record, so that the template shows the list as it
 * stands. Text goes into the record as Latin-1, cut to the room of its tag field.
 */
#include "ListExport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "commands/ExportList.h"
#include "commands/ExportTemplate.h"
#include "commands/RowCells.h"
#include "mpegmodel/Genres.h"
#include "mpegmodel/Latin1.h"
#include "platform/Platform.h"
#include "textfit/FitText.h"

const std::vector<TExportFormat>& ExportFormats() {
  static const std::vector<TExportFormat> formats = {
      {QStringLiteral("Liste de lecture M3U (*.m3u)"), "m3u", QStringLiteral("m3u")},
      {QStringLiteral("Tableau CSV (*.csv)"), "csv", QStringLiteral("csv")},
      {QStringLiteral("Page web HTML (*.html)"), "html", QStringLiteral("html")},
      {QStringLiteral("Texte (*.txt)"), "text", QStringLiteral("txt")},
  };
  return formats;
}

// Returns a pointer into the static table, so it stays valid after the call. The suffix is lowered
// first: "LISTE.HTM" becomes "htm", then "html". A name without a suffix matches no entry and
// gives null.
const TExportFormat* ExportFormatOfName(const QString& path) {
  QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QStringLiteral("htm")) suffix = QStringLiteral("html");
  for (const TExportFormat& format : ExportFormats()) {
    if (format.suffix == suffix) return &format;
  }
  return nullptr;
}

QString ListTitle(const std::vector<std::string>& paths) {
  std::string folder;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string own = mpeg::platform::PathPart(paths[i]);
    if (i == 0) {
      folder = own;
      continue;
    }
    // The longest folder both hold, cut at a separator.
    std::size_t same = 0;
    while (same < folder.size() && same < own.size() && folder[same] == own[same]) ++same;
    // With "/m/Rock/" and "/m/Rap/" the first 4 characters agree; the last separator among them is
    // at 2, so 3 characters stay: "/m/". Without a separator, rfind gives npos, and npos + 1 wraps
    // to 0, which empties the folder.
    folder.resize(folder.rfind('/', same == 0 ? 0 : same - 1) + 1);
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The root folder "/" has an empty file name, so it gets the fallback title too.
  const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(folder))).fileName();
  return name.isEmpty() ? QStringLiteral("Liste MerlivaID3") : name;
}

void LayRowOverRecord(const cmds::TagGrid& grid, int row, mpeg::TMPEGAudio& record) {
  const auto latin1 = [&](int column, std::size_t room) {
    return textfit::FitLatin1(grid.Cell(row, column), room).latin1;
  };
  const std::string title = latin1(cmds::kTitleColumn, textfit::kTextRoom);
  // Compared in fitted Latin-1 form, so a cell that merely shows the record's own text does not
  // count as a change.
  if (title != record.TitleText()) {
    record.SetTitle(title);
    if (!record.HasTag()) record.DefaultTitle = title;
  }
  const std::string artist = latin1(cmds::kArtistColumn, textfit::kTextRoom);
  if (artist != record.ArtistText()) {
    record.SetArtist(artist);
    if (!record.HasTag()) record.DefaultArtist = artist;
  }
  record.SetAlbum(latin1(cmds::kAlbumColumn, textfit::kTextRoom));
  record.SetYear(latin1(cmds::kYearColumn, textfit::kYearRoom));
  const std::string genre = latin1(cmds::kGenreColumn, textfit::kTextRoom);
  // The number is looked up again only when the text differs; an untouched genre keeps the number
  // read from the file.
  if (genre != record.GenreText()) record.SetGenreNr(mpeg::GenreIndex(genre));
  const std::optional<int> track = cmds::TrackValue(grid.Cell(row, cmds::kTrackColumn));
  // A cell that gives no track value leaves the record's track alone.
  if (track && *track != record.Data().Track) record.SetTrack(static_cast<std::uint8_t>(*track));
  // Stays after the track: the room for the comment depends on the track the record holds by now.
  record.SetComment(latin1(cmds::kCommentColumn, textfit::CommentRoom(record.Data().Track)));
}

QString WriteListExport(const TExportFormat& format, const std::vector<mpeg::TMPEGAudio>& files,
                        const QString& path, const QString& title) {
  std::string error;
  auto tmpl = cmds::ParseExportTemplate(cmds::BuiltinTemplateDocument(format.templateName),
                                        format.templateName, error);
  if (!tmpl) return QString::fromStdString(error);  // the built-ins parse: a test sees to it
  tmpl->name = title.toStdString();                 // what the page calls itself
  cmds::ExportOptions options;
  options.documentPath = QFile::encodeName(path).toStdString();
  const std::string document = cmds::ExportList(*tmpl, files, options);

  // Written aside, then put in place: a failure leaves an existing file as it was.
  QSaveFile out(path);
  // Each step runs only if the one before succeeded, so a short write never reaches commit and the
  // file at `path` is not replaced.
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(document.data(), static_cast<qint64>(document.size())) !=
          static_cast<qint64>(document.size()) ||
      !out.commit()) {
    return out.errorString();
  }
  return {};
}
