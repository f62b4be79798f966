/*
 * Tests the small pieces around the main window one by one, without opening that window: the
 * length limit of edit boxes, locale settings, genre names, Qt's French texts, the field dialog,
 * message boxes and the desktop entry. Tables of cases use SCOPED_TRACE to name the case that
 * failed. Message boxes are handed to a runner function instead of being shown and waited for. The
 * runner and the translators are global, so the tests that install them take them away again.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTranslator>

#include "LengthLimit.h"
#include "ModalSeam.h"
#include "QtLocale.h"
#include "U_id3.h"
#include "U_modif.h"
#include "mpegmodel/Genres.h"

namespace {

TEST(LengthLimitTest, CutsWhatAnEditInsertsPastTheLimit) {
  struct Case {
    const char* what;
    QString before, after;
    int maximum;
    QString limited;
    int cursor;  // -1: not looked at
  };
  // The allowed length fits the larger of the maximum and the former length, and the cut falls on
  // the inserted part. From "ab" to "aXYZWb" with 4 allowed, "a" and "b" leave room for two, so
  // "XY" stays and the cursor stands after it at 3. "abcdef" plus "g" has no room beyond its
  // former 6 and stays as it was. The music note takes two UTF-16 units where one is free, so it
  // is dropped whole.
  const Case cases[] = {
      {"typing within the limit", "abc", "abcd", 4, "abcd", -1},
      {"typing past the limit", "abcd", "abcde", 4, "abcd", 4},
      {"paste cut to fit", "ab", "aXYZWb", 4, "aXYb", 3},
      {"paste over a selection", "abcd", "aXYZWd", 4, "aXYd", 3},
      {"deleting from an over-long text", "abcdef", "abcde", 4, "abcde", -1},
      {"typing into an over-long text", "abcdef", "abcdefg", 4, "abcdef", 6},
      {"replacing all of an over-long text", "abcdef", "xyzwvu", 4, "xyzwvu", -1},
      {"surrogate pair kept whole", "ab", QString::fromUtf8("ab\xF0\x9F\x8E\xB5"), 3, "ab", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int cursor = -1;
    EXPECT_EQ(TLengthLimit::Limit(c.before, c.after, c.maximum, &cursor), c.limited);
    if (c.cursor >= 0) {
      EXPECT_EQ(cursor, c.cursor);
    }
  }
}

TEST(LengthLimitTest, KeepsALongTextThatTheProgramPutThere) {
  QLineEdit edit;
  edit.setText(QString(40, u'x'));
  // The limit is attached after the text is set and must not shorten it: 40 characters stay,
  // typing adds none, and deleting still works.
  TLengthLimit limit(&edit, 30);
  EXPECT_EQ(edit.text().size(), 40);
  edit.setCursorPosition(40);
  QTest::keyClicks(&edit, "yy");
  EXPECT_EQ(edit.text(), QString(40, u'x'));
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text().size(), 39);
  edit.selectAll();
  // The first "z" replaces the whole selection and brings the length down to 1. From there the
  // normal limit applies, so 30 of the 35 are kept.
  QTest::keyClicks(&edit, QString(35, u'z'));
  EXPECT_EQ(edit.text(), QString(30, u'z'));
}

TEST(QtLocaleTest, SeparatorsAndPatternsFromTheLocale) {
  struct Case {
    const char* name;
    std::string thousands, decimal, time;
    std::string date;
  };
  const auto date = [](const char* name) {
    return QLocale(name).dateFormat(QLocale::ShortFormat).toStdString();
  };
  // Texts outside Latin-1 come as they are, in UTF-8.
  const Case cases[] = {
      {"en_US", ",", ".", ":", date("en_US")},
      {"de_DE", ".", ",", ":", date("de_DE")},
      {"fr_FR", QLocale("fr_FR").groupSeparator().toStdString(), ",", ":", "dd/MM/yyyy"},
      {"de_CH", "\xE2\x80\x99", ".", ":", date("de_CH")},
      {"ja_JP", ",", ".", ":", date("ja_JP")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const mpeg::LocaleSettings settings = LocaleFromQt(QLocale(c.name));
    EXPECT_EQ(settings.ThousandSeparator, c.thousands);
    EXPECT_EQ(settings.DecimalSeparator, c.decimal);
    EXPECT_EQ(settings.TimeSeparator, c.time);
    EXPECT_EQ(settings.ShortDateFormat, c.date);
    // In a Qt time pattern, "t" stands for the time zone, which the model's settings must not
    // receive.
    EXPECT_EQ(settings.LongTimeFormat.find('t'), std::string::npos) << settings.LongTimeFormat;
    EXPECT_FALSE(settings.LongTimeFormat.empty());
  }
}

TEST(GenreLookupTest, ForwardsToTheModelTable) {
  EXPECT_EQ(GenreName(0), "Blues");
  EXPECT_EQ(GenreName(125), "Dance Hall");
  EXPECT_EQ(GenreName(126), "Other");
  EXPECT_EQ(GenreName(255), "Other");
  // Codes 0 to 125 are compared with the model's table one by one. From 126 on, the answer is
  // "Other".
  for (int code = 0; code < 126; ++code) {
    EXPECT_EQ(GenreName(static_cast<std::uint8_t>(code)).toStdString(),
              mpeg::GenreName(static_cast<std::uint8_t>(code)));
  }
}

TEST(QtFrenchTest, QtsOwnTextsComeInFrench) {
  QCoreApplication& application = *QCoreApplication::instance();
  ASSERT_TRUE(InstallQtFrench(application));
  // The file dialog, the message box's details button and the edit boxes' context menu.
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Voir dans :"));
  EXPECT_EQ(QCoreApplication::translate("QMessageBox", "Show Details..."),
            QStringLiteral("Montrer les détails..."));
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("Co&ller"));
  // The translators are children of the application and would turn Qt's texts French for later
  // tests. The list is a copy, so deleting while looping over it is fine, and the last check sees
  // the English source text again.
  for (QTranslator* translator : application.findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

TEST(FieldDialogTest, UnknownFieldSaysErreurAndTakesOneCharacter) {
  QString valeur = "keep";
  // 9 is not a known field, so the dialog falls back to the title "erreur", a limit of 1 and the
  // plain edit box. The four letters of "keep" are still shown whole.
  TF_modif dialog(nullptr, 9, valeur);
  EXPECT_EQ(dialog.L_titre()->text(), "erreur");
  EXPECT_EQ(dialog.MaxLength(), 1);
  EXPECT_EQ(dialog.E_modif()->text(), "keep");
  EXPECT_FALSE(dialog.E_modif()->isHidden());
  EXPECT_TRUE(dialog.CBgenres()->isHidden());
  EXPECT_EQ(dialog.size(), QSize(320, 154));
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  dialog.reject();
  EXPECT_EQ(valeur, "keep");
}

TEST(ModalSeamTest, MessageBoxesArePlainTextAndAnswerTheirButton) {
  QMessageBox::StandardButtons buttons;
  Qt::TextFormat format = Qt::AutoText;
  QStringList captions;
  // The runner gets the finished box in place of a modal wait, and its return value becomes the
  // answer. It clicks No in the box itself, so the result comes from Qt's own button handling.
  modal::SetRunner([&](QDialog& dialog) {
    auto& box = static_cast<QMessageBox&>(dialog);
    buttons = box.standardButtons();
    format = box.textFormat();
    for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
      captions << box.button(button)->text();
    }
    box.button(QMessageBox::No)->click();
    return box.result();
  });
  // The tags in the text would be rendered as bold if Qt were left to detect the format.
  const auto answer = modal::Message(nullptr, QMessageBox::Question, "t", "<b>x</b>",
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(answer, QMessageBox::No);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(captions, (QStringList{"&Oui", "&Non", "Annuler"}));

  // Closed without a button: the escape button's answer.
  modal::SetRunner([](QDialog& dialog) {
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    return dialog.result();
  });
  EXPECT_EQ(modal::Message(nullptr, QMessageBox::Question, "t", "x",
                           QMessageBox::Yes | QMessageBox::Cancel),
            QMessageBox::Cancel);
  // Removes the runner, which would otherwise stay in force for tests that run later.
  modal::SetRunner(nullptr);
}

// Layer II files keep ".mp2": the desktop must offer the program for them too.
TEST(DesktopFileTest, DeclaresMpegAndLayerTwoAudio) {
  QFile desktop(QStringLiteral(MERLIVA_DESKTOP_FILE));
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
  QStringList types;
  for (const QByteArray& line : desktop.readAll().split('\n')) {
    // "MimeType=" is 9 characters long, so `mid(9)` leaves the values. A closing semicolon would
    // add just an empty entry, which `contains` does not mind.
    if (line.startsWith("MimeType=")) types = QString::fromUtf8(line.mid(9)).split(u';');
  }
  EXPECT_TRUE(types.contains("audio/mpeg"));
  EXPECT_TRUE(types.contains("audio/mp2"));
}

}  // namespace
