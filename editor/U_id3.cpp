/*
 * Turns the model's Latin-1 genre name into a QString for the editor.
 */
#include "U_id3.h"

#include "mpegmodel/Genres.h"

QString GenreName(std::uint8_t code) {
  return QString::fromLatin1(mpeg::GenreName(code));
}
