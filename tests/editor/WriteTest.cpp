/*
 * Checks what the write button leaves on disk for given cells. Files are made with known bytes,
 * loaded into the list, edited through the cells or the new-value grid, written, and read back
 * independently of the window. The later tests turn to files that cannot or must not be written:
 * the rest of the list still goes through, one summary gives the reasons, and the rows concerned
 * stay marked. Literal column numbers run from 0, the path, to 7, the track, while models are
 * indexed by rows from 0 and cells by rows from 1.
 */
#include <cstring>

#include "FaultyFileSystem.h"
#include "Reasons.h"
#include "WindowTest.h"
#include "commands/ReadCheck.h"
#include "platform/Platform.h"

namespace editortest {
namespace {

using testsupport::ReadFile;
using testsupport::Tag;

class WriteTest : public WindowTest {
 protected:
  // Track 7 and genre 8, which the list shows as Jazz. No field is empty, so a value lost in
  // writing shows up in the comparison.
  const Tag kSong{"Title", "Artist", "Album", "1999", "Comment", 7, 8};
};

TEST_F(WriteTest, EmptyListWritesNothing) {
  // The file is on disk but not added to the list, so pressing the button must leave its bytes
  // alone.
  const std::string path = MakeFile("a.mp3");
  Click("B_ecrit");
  EXPECT_EQ(ReadFile(path), testsupport::MpegStream());
  EXPECT_TRUE(answers.Shown().empty());
}

TEST_F(WriteTest, RowsReachTheTagsByteForByte) {
  const std::string tagged = MakeFile("tagged.mp3", &kSong);
  const std::string plain = MakeFile("plain.mp3");
  window->AddFileToList(QString::fromStdString(tagged), 0);
  window->AddFileToList(QString::fromStdString(plain), 0);
  // Each placeholder is put in the other one's column on purpose: the two texts are recognised in
  // both the title and the artist cell, and the file's own value is kept.
  window->SetCell(window->SGListeMP3(), 1, 1, "Artiste Inconnu");  // crossed: keeps the title
  window->SetCell(window->SGListeMP3(), 2, 1, "Sans Titre");       // crossed: keeps the artist
  window->SetCell(window->SGListeMP3(), 3, 1, "");                 // keeps the album
  window->SetCell(window->SGListeMP3(), 4, 1, "");                 // keeps the year
  // The accented letters have a Latin-1 byte each, while the euro sign has none and is spelled
  // out, so the comment ends up as 8 bytes of text.
  window->SetCell(window->SGListeMP3(), 6, 1, QString::fromUtf8("Déjà €"));
  window->SetCell(window->SGListeMP3(), 5, 2, "Jazz");
  // Ten characters more than the 30 an ID3v1 title holds; the tag gets the first 30.
  window->SetCell(window->SGListeMP3(), 1, 2, QString(40, u'x'));
  // Set in the new-value grid without pressing its button, so it must reach neither file.
  window->SetCell(window->SGnouveau(), 3, 1, "Never copied");
  // Row 2 holds the 40-character title at this point. It must still do so afterwards, although the
  // file then has 30.
  const QStringList before = Row(2);

  Click("B_ecrit");
  EXPECT_TRUE(answers.Shown().empty());
  const Tag first = TagOf(tagged);
  EXPECT_EQ(first.title, "Title");
  EXPECT_EQ(first.artist, "Artist");
  EXPECT_EQ(first.album, "Album");
  EXPECT_EQ(first.year, "1999");
  EXPECT_EQ(first.comment, "D\xE9j\xE0 EUR");  // fitted, never "?"
  EXPECT_EQ(first.track, 7);
  EXPECT_EQ(first.genre, 8);
  const Tag second = TagOf(plain);
  EXPECT_EQ(second.title, std::string(30, 'x'));
  // This file had no tag to keep an artist from, so here the placeholder shown in the cell is what
  // gets written.
  EXPECT_EQ(second.artist, "Artiste Inconnu");
  EXPECT_EQ(second.year, "    ");
  EXPECT_EQ(second.genre, 8);
  EXPECT_EQ(second.track, 0);
  // The plain file grows by exactly one 128-byte tag, with the audio in front of it keeping its
  // length.
  EXPECT_EQ(ReadFile(plain).size(), testsupport::MpegStream().size() + 128);
  EXPECT_EQ(Row(2), before);  // writing does not refresh the list
}

// A genre cell is matched by its exact name, including case: "Jazz" gives 8 but "jazz" gives 255.
// Blank cells give 255 as well; unlike an empty album or year, an emptied genre does not keep the
// old value.
TEST_F(WriteTest, GenreCellsTurnIntoCodes) {
  struct Case {
    QString cell;
    std::uint8_t genre;
  };
  const Case cases[] = {{"Jazz", 8}, {"Other", 12}, {" ", 255}, {"", 255}, {"jazz", 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell.toStdString());
    // Empties the list, so that row 1 is this round's file. Nothing is asked, because the previous
    // round wrote its change.
    window->Nouveau1Click();
    Tag rock = kSong;
    // None of the cases expects 17, so a write that left the old genre in place would fail in each
    // of them.
    rock.genre = 17;
    const std::string path = MakeFile("g.mp3", &rock);
    window->AddFileToList(QString::fromStdString(path), 0);
    window->SetCell(window->SGListeMP3(), 5, 1, c.cell);
    Click("B_ecrit");
    EXPECT_EQ(TagOf(path).genre, c.genre);
  }
}

TEST_F(WriteTest, UnnamedGenreCodeSurvivesWhenTheCellIsLeftAlone) {
  Tag odd = kSong;
  // The list has no name for code 200. Writing the edited title rewrites the tag, and a genre
  // derived from the cell's text would come out as 255, so the code has to be kept from the file
  // while the cell is untouched.
  odd.genre = 200;
  const std::string path = MakeFile("odd.mp3", &odd);
  window->AddFileToList(QString::fromStdString(path), 0);
  window->SetCell(window->SGListeMP3(), 1, 1, "Edited");
  Click("B_ecrit");
  EXPECT_EQ(TagOf(path).title, "Edited");
  EXPECT_EQ(TagOf(path).genre, 200);
}

TEST_F(WriteTest, FailuresComeInOneSummaryMarkTheirRowsAndStopNothing) {
  // Held by pointer so that the faults can be lifted in the middle of the test, before the second
  // write.
  auto files = std::make_unique<testsupport::FaultyFileSystem>();
  const std::string first = MakeFile("1.mp3", &kSong);
  const std::string broken = MakeFile("2.mp3", &kSong);
  const std::string locked = MakeFile("3.mp3", &kSong);
  const std::string last = MakeFile("4.mp3", &kSong);
  // The faults are set after the files are made, so their starting contents are complete. They sit
  // in the middle of the list to show that the file after them is still written.
  files->Break(broken, {.writeLimit = 0});
  files->Break(locked, {.openError = EACCES});
  for (const std::string& path : {first, broken, locked, last}) {
    window->AddFileToList(QString::fromStdString(path), 0);
  }
  window->SetCell(window->SGnouveau(), 1, 1, "New");
  Click("B_Titre");

  SummarySeen summary;
  answers.Push(ReadSummary(summary));
  Click("B_ecrit");
  EXPECT_EQ(answers.TakeSeen().size(), 1u);
  EXPECT_EQ(summary.heading, QString::fromUtf8("2 fichiers n'ont pas pu être écrits :"));
  // One line per failed file, in list order, with its path and reason. The write limit appears as
  // the system's own text for a full disk, the refused opening as the window's own wording.
  EXPECT_EQ(summary.lines,
            (QStringList{QString::fromStdString(broken) + " : " +
                             QString::fromLocal8Bit(std::strerror(ENOSPC)),
                         QString::fromStdString(locked) + QString::fromUtf8(" : lecture seule")}));
  EXPECT_EQ(TagOf(first).title, "New");
  EXPECT_EQ(TagOf(last).title, "New");  // a failure stops nothing
  EXPECT_EQ(ReadFile(locked), testsupport::MpegStream() + testsupport::TagBytes(kSong));
  EXPECT_FALSE(window->Busy());
  TGridModel* list = window->SGListeMP3()->Model();
  // Models count rows from 0, so the marks at 1 and 2 belong to 2.mp3 and 3.mp3.
  EXPECT_EQ((std::vector<bool>{list->Marked(0), list->Marked(1), list->Marked(2), list->Marked(3)}),
            (std::vector<bool>{false, true, true, false}));

  // A row stays marked until its file is written or read again.
  window->AddFileToList(QString::fromStdString(locked), 4);
  EXPECT_FALSE(list->Marked(2));
  files.reset();
  // The edit to 2.mp3 was kept after its failure, so pressing the button again is enough to write
  // it. No answer is queued, so another summary would fail the test.
  Click("B_ecrit");
  EXPECT_TRUE(answers.TakeSeen().empty());
  EXPECT_FALSE(list->Marked(1));
  EXPECT_EQ(TagOf(broken).title, "New");
}

// Files named like music that hold no MPEG audio: after "Ignorer tout" at load they stay listed,
// marked, and neither writing nor renaming touches them; the summary names each once.
TEST_F(WriteTest, FilesWithoutMpegAudioStayListedMarkedAndUntouched) {
  // The length is given because the header contains zero bytes; without it the string would end at
  // the first one, after 6 bytes instead of 16.
  const std::string wavBytes =
      std::string("RIFF\x24\x10\0\0WAVEfmt ", 16) + std::string(4000, '\0');
  const std::string cutBytes = testsupport::MpegStream().substr(0, 200);
  const std::string wav = dir.File("sound.wav");
  const std::string empty = dir.File("empty.mp3");
  const std::string cut = dir.File("cut.mp3");
  testsupport::WriteFile(wav, wavBytes);
  testsupport::WriteFile(empty, "");
  testsupport::WriteFile(cut, cutBytes);
  const std::string good = MakeFile("good.mp3");

  // One press answers for the three unusable files, so a single summary follows. Both answers are
  // queued before the drop, which is what opens the dialogs.
  answers.Push(PressNamed("IgnorerTout"));
  SummarySeen ignored;
  answers.Push(ReadSummary(ignored));
  Drop({QString::fromStdString(wav), QString::fromStdString(empty), QString::fromStdString(cut),
        QString::fromStdString(good)});
  answers.TakeSeen();
  // Four files are listed: the row count is two higher than the number of files, as it is 2 for an
  // empty list.
  ASSERT_EQ(RowCount(), 6);
  TGridModel* list = window->SGListeMP3()->Model();
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_NE(list->PassedOver(row), 0);
    const QModelIndex path = list->index(row, 0);
    EXPECT_FALSE(list->data(path, Qt::DecorationRole).isNull());  // not colour alone
    EXPECT_TRUE(list->data(path, Qt::ToolTipRole).toString().contains("aucun audio MPEG"));
  }
  EXPECT_EQ(list->PassedOver(3), 0);
  EXPECT_TRUE(list->data(list->index(3, 0), Qt::DecorationRole).isNull());

  // Title and artist are copied to the passed-over rows as well, so those have changes waiting and
  // must be held back by their mark, not by having nothing to write.
  window->SetCell(window->SGnouveau(), 1, 1, "T");
  window->SetCell(window->SGnouveau(), 2, 1, "A");
  Click("B_Titre");
  Click("B_Artiste");
  SummarySeen written;
  answers.Push(ReadSummary(written));
  Click("B_ecrit");
  const QString passed = QString::fromUtf8(" : passé au chargement (aucun audio MPEG)");
  // Used for both summaries: the reason given for not writing a file and for not renaming it is
  // the same.
  const QStringList lines{QString::fromStdString(wav) + passed,
                          QString::fromStdString(empty) + passed,
                          QString::fromStdString(cut) + passed};
  EXPECT_EQ(written.heading, QString::fromUtf8("3 fichiers n'ont pas pu être écrits :"));
  EXPECT_EQ(written.lines, lines);

  // Renaming shows two dialogs, the question and then the summary, so two answers are queued in
  // that order.
  answers.Push(Press(QMessageBox::Yes));
  SummarySeen renamed;
  answers.Push(ReadSummary(renamed));
  Click("B_NomFichier");
  EXPECT_EQ(renamed.heading,
            QString::fromUtf8("3 fichiers n'ont pas pu être écrits ou renommés :"));
  EXPECT_EQ(renamed.lines, lines);

  EXPECT_EQ(ReadFile(wav), wavBytes);
  EXPECT_EQ(ReadFile(empty), "");
  EXPECT_EQ(ReadFile(cut), cutBytes);
  // The good file takes its name from the artist and title set above and keeps its extension.
  EXPECT_TRUE(testsupport::FileExists(dir.File("A - T.mp3")));
  EXPECT_FALSE(testsupport::FileExists(dir.File("A - T.mpa")));
  EXPECT_EQ(TagOf(dir.File("A - T.mp3")).title, "T");
}

// The reasons a file is not written, in the window's words.
TEST_F(WriteTest, ReasonsAreWordedInFrench) {
  EXPECT_EQ(FrenchReason(cmds::kErrorNoMpegAudio), QString::fromUtf8("aucun audio MPEG"));
  EXPECT_EQ(FrenchReason(mpeg::platform::kErrorFileChanged),
            QString::fromUtf8("modifié depuis sa lecture"));
  // A refused opening and a read-only file system are different errors, but get the same words.
  EXPECT_EQ(FrenchReason(EACCES), QString::fromUtf8("lecture seule"));
  EXPECT_EQ(FrenchReason(EROFS), QString::fromUtf8("lecture seule"));
  // An error without wording of its own falls back to the system's text, decoded from the local
  // encoding.
  EXPECT_EQ(FrenchReason(ENOSPC), QString::fromLocal8Bit(std::strerror(ENOSPC)));
  EXPECT_EQ(FrenchJournalReason("changed by another program since; left as it is"),
            QString::fromUtf8("modifié par un autre programme depuis ; laissé tel quel"));
  EXPECT_EQ(FrenchJournalReason("changed since the command; not reverted"),
            QString::fromUtf8("modifié depuis la commande ; non remis en l'état"));
  // The path inside the message passes through unchanged; only the words around it are translated.
  EXPECT_EQ(FrenchJournalReason("not found under \"/a/b.mp3\""),
            QString::fromUtf8("introuvable sous \"/a/b.mp3\""));
  // A text that is not recognised comes back as it is, so a new reason is shown untranslated and
  // not lost.
  EXPECT_EQ(FrenchJournalReason("something new"), QStringLiteral("something new"));
}

}  // namespace
}  // namespace editortest
