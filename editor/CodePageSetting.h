#pragma once

#include <QString>
#include <string_view>

class QMenu;
class TCellGrid;

// "Jeu de caractères de l'appareil": the code page of the device that shows the tags, in which
// the window reads, writes, fits and names from ID3v1 bytes. Latin-1 until the user picks
// another; the choice is remembered from one run to the next.
namespace codepagesetting {

// Applies the remembered choice and adds the submenu of choices to `menu`. A new choice also
// reads again the list's tag texts: what the tag held in the former code page is shown as the
// device shows the same bytes now; a text typed that the former code page could not hold stays
// as typed, to be fitted on writing.
void AddMenu(QMenu& menu, TCellGrid& list);

// Tag bytes as the window's text, in the code page chosen.
QString TagBytesToText(std::string_view bytes);

}  // namespace codepagesetting
