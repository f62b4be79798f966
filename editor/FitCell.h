#pragma once

#include <QString>

// What a tag cell typed by the user will hold: the text fitted into its ID3v1 field (Latin-1,
// other scripts transliterated, cut at a word). Columns that hold no typed tag text (the path,
// the genre) keep the text as it is.
QString FitCellText(int column, const QString& text);

// Whether the column's cells are fitted.
bool IsFittedColumn(int column);

// The line under the dialog's edit: "Sera écrit : <fitted>" when fitting changes what was typed,
// empty otherwise.
QString WillBeWrittenText(int column, const QString& typed);
