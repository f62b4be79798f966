/*
 * Offers the choice of code page in a menu and keeps the list's texts in step with it. The current
 * page is a setting shared through textfit, so converting a text means setting the right page
 * first: AddMenu restores the remembered one, and a new choice goes through ReadListAgain, which
 * takes each text back to bytes in the former page and decodes them in the new one.
 */
#include "CodePageSetting.h"

#include <QActionGroup>
#include <QMenu>
#include <array>
#include <string>

#include "CellGrid.h"
#include "FitCell.h"
#include "QuestionFields.h"
#include "mpegmodel/Latin1.h"
#include "textfit/CodePage.h"
#include "textfit/FitText.h"

namespace codepagesetting {

namespace {

const QString kKey = QStringLiteral("JeuDeCaracteres");

struct Choice {
  const char* name;  // as --codepage names it, and as remembered
  const char* label;
};
// The first entry is the default. Each name must be known to CodePageNamed, since AddMenu
// dereferences its result unchecked, and must stay stable because it is what the settings
// remember.
constexpr std::array<Choice, 7> kChoices{{
    {"latin1", "Latin-1 (ISO 8859-1, par défaut)"},
    {"cp1252", "Europe occidentale (Windows-1252)"},
    {"cp1250", "Europe centrale (Windows-1250)"},
    {"cp1251", "Cyrillique (Windows-1251)"},
    {"cp1253", "Grec (Windows-1253)"},
    {"cp1254", "Turc (Windows-1254)"},
    {"cp1257", "Balte (Windows-1257)"},
}};

textfit::CodePage Remembered() {
  const std::string name =
      questionfields::Remembered(kKey, QString::fromLatin1(kChoices[0].name)).toStdString();
  // A remembered name that is no longer recognised falls back to Latin-1.
  return textfit::CodePageNamed(name).value_or(textfit::CodePage::kLatin1);
}

// The bytes a cell's text stands for in the current code page, when that page holds it whole.
std::optional<std::string> HeldBytes(const QString& text) {
  const std::string utf8 = text.toStdString();
  // A character takes at least one byte in UTF-8 and just one in these pages, so this room never
  // cuts a text the page can hold.
  textfit::Fitted held = textfit::FitLatin1(utf8, utf8.size());
  if (held.Altered()) return std::nullopt;
  return std::move(held.latin1);
}

void ReadListAgain(TCellGrid& list, textfit::CodePage former, textfit::CodePage chosen) {
  for (int row = 0; row < list.rowCount(); ++row) {
    for (int column = 0; column < list.columnCount(); ++column) {
      if (!IsFittedColumn(column)) continue;
      const QString text = list.Text(row, column);
      // The page is switched twice per cell: "é" in Latin-1 is byte E9, which Windows-1251 then
      // shows as "й".
      textfit::SetCodePage(former);
      const std::optional<std::string> bytes = HeldBytes(text);
      textfit::SetCodePage(chosen);
      if (bytes) list.SetText(row, column, TagBytesToText(*bytes));
    }
  }
}

}  // namespace

void AddMenu(QMenu& menu, TCellGrid& list) {
  textfit::SetCodePage(Remembered());
  menu.addSeparator();
  QMenu* choices = menu.addMenu(QStringLiteral("&Jeu de caractères de l'appareil"));
  choices->setObjectName(QStringLiteral("JeuDeCaracteres1"));
  auto* group = new QActionGroup(choices);
  for (const Choice& choice : kChoices) {
    const textfit::CodePage page = *textfit::CodePageNamed(choice.name);
    QAction* action = choices->addAction(QString::fromUtf8(choice.label));
    action->setObjectName(QStringLiteral("JeuDeCaracteres_") + QString::fromLatin1(choice.name));
    action->setCheckable(true);
    action->setChecked(page == textfit::CurrentCodePage());
    group->addAction(action);
    // The list is captured by reference and must outlive the submenu.
    QObject::connect(action, &QAction::triggered, choices, [&list, page, choice] {
      const textfit::CodePage former = textfit::CurrentCodePage();
      if (page == former) return;
      questionfields::Remember(kKey, QString::fromLatin1(choice.name));
      ReadListAgain(list, former, page);
      // Still needed after ReadListAgain, which sets no page at all when the list has no fitted
      // cell.
      textfit::SetCodePage(page);
    });
  }
}

QString TagBytesToText(std::string_view bytes) {
  if (textfit::CurrentCodePage() == textfit::CodePage::kLatin1) {
    // The explicit length keeps zero bytes in the text instead of stopping at the first.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  return QString::fromStdString(mpeg::TagBytesToUtf8(bytes));
}

}  // namespace codepagesetting
