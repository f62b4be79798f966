#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "commands/TagGrid.h"
#include "id3v2/Id3v2Reader.h"

// What a file's ID3v2 tag, read when the file was listed, gives its row: the cells
// "Importer les tags ID3v2" fills, the mark of the list's "ID3v2" column and its tooltip.
class TId3v2Note {
 public:
  using Cells = std::vector<std::pair<cmds::Column, QString>>;

  explicit TId3v2Note(id3v2::TextFields fields) : fields_(std::move(fields)) {}

  // The cells "sync --from-v2" would write for a row whose track cell is `trackCell`; worked
  // out again only when the track changes, since it decides the room of the comment.
  const Cells& Imported(const QString& trackCell) const;
  // The tag's values as stored, one line each, absent ones as "—".
  QString ToolTip() const;
  // The first of its texts that needs more than ASCII (what fitting needs the ICU module for).
  QString FirstText() const;

 private:
  id3v2::TextFields fields_;
  mutable std::optional<int> cachedTrack_;
  mutable Cells cached_;
};

// "—" without an ID3v2 tag; "=" when importing it would change none of the row's cells, which
// `cell` gives by column; "≠" otherwise.
QString Id3v2Mark(const TId3v2Note* note, const std::function<const QString&(int column)>& cell);
