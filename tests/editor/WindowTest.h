#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QStringList>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "CellGrid.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"
#include "U_modif.h"
#include "U_princ.h"

class QDialog;
class QPushButton;
class TRenameQuestion;

namespace editortest {

// Answers the dialogs the window shows, in order, and keeps what each one said.
class DialogAnswers {
 public:
  using Answer = std::function<int(QDialog&)>;
  struct Seen {
    QString title;
    QString text;
    QString detailedText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    bool isMessageBox = false;
  };

  DialogAnswers();
  ~DialogAnswers();

  void Push(Answer answer) { answers_.push_back(std::move(answer)); }
  std::size_t Pending() const { return answers_.size(); }
  const std::vector<Seen>& Shown() const { return seen_; }
  std::vector<Seen> TakeSeen();

 private:
  int Run(QDialog& dialog);

  std::deque<Answer> answers_;
  std::vector<Seen> seen_;
};

// Answers: press a message box button; accept the open dialog with files; drive the field
// change dialog as a user would and press OK (or Annuler).
DialogAnswers::Answer Press(QMessageBox::StandardButton button);
DialogAnswers::Answer ChooseFiles(const QString& folder, const QStringList& names);
DialogAnswers::Answer CancelFileDialog();
DialogAnswers::Answer InFieldDialog(std::function<void(TF_modif&)> act, bool ok = true);
DialogAnswers::Answer TypeAndConfirm(const QString& text);  // replaces the edit's text by typing
// Acts on a question box's own fields (pattern, check box) as a user would, then presses.
DialogAnswers::Answer InQuestion(std::function<void(QMessageBox&)> act,
                                 QMessageBox::StandardButton button);
// Acts on the rename question as a user would, then answers Oui (or Annuler).
DialogAnswers::Answer InRename(std::function<void(TRenameQuestion&)> act, bool yes = true);
// Presses a message box button that is not a standard one, found by its object name.
DialogAnswers::Answer PressNamed(const char* objectName);
// Reads a failure summary and closes it with OK.
struct SummarySeen {
  QString heading;
  QStringList lines;
};
DialogAnswers::Answer ReadSummary(SummarySeen& seen);

// The window with its dialogs answered, over files in a fresh folder.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  ~WindowTest() override;

  std::string MakeFile(const std::string& name, const testsupport::Tag* tag = nullptr,
                       const testsupport::FrameKind& kind = testsupport::kMpeg1Layer3);
  QString MakeQFile(const std::string& name, const testsupport::Tag* tag = nullptr,
                    const testsupport::FrameKind& kind = testsupport::kMpeg1Layer3) {
    return QString::fromStdString(MakeFile(name, tag, kind));
  }
  // Drops the files on the list as the desktop does and lets the window take them.
  void Drop(const QStringList& paths);
  void Settle();

  int RowCount() const { return window->RowCount(window->SGListeMP3()); }
  QString Cell(int column, int row) const {
    return window->Cell(window->SGListeMP3(), column, row);
  }
  QStringList Row(int row) const;
  QString NewValue(int column) const { return window->Cell(window->SGnouveau(), column, 1); }
  void ClickCell(TCellGrid* grid, int column, int row);
  void Click(const char* buttonName);
  QPushButton* Button(const char* name) const;
  testsupport::Tag TagOf(const std::string& path) const;

  testsupport::TempDir dir;
  DialogAnswers answers;
  std::unique_ptr<TF_princ> window;
};

}  // namespace editortest
