/*
 * Lets tests drive the real main window without a modal dialog ever blocking them. While a
 * DialogAnswers exists, dialogs sent through the modal seam reach its Run, which records what they
 * say and hands them to the oldest queued answer; the value that answer returns stands for the
 * dialog's result. The functions in the middle build such answers, and the WindowTest fixture owns
 * the window, the answers and a scratch folder. A test queues its answers, acts on the window,
 * then looks at the record, the cells and the files.
 */
#include "WindowTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include "FailureSummary.h"
#include "ModalSeam.h"
#include "RenameQuestion.h"

namespace editortest {

// The runner keeps a pointer to this object, so the object must stay where it is until the
// destructor takes the runner out.
DialogAnswers::DialogAnswers() {
  modal::SetRunner([this](QDialog& dialog) { return Run(dialog); });
}

DialogAnswers::~DialogAnswers() {
  modal::SetRunner(nullptr);
  // An answer left in the queue fails the test even if its body passed, so a dialog that stopped
  // appearing does not go unnoticed.
  EXPECT_EQ(answers_.size(), 0u) << "dialogs that were expected but never shown";
}

// Returns what was shown since the last call and leaves the record empty, so indexes into the
// result start at 0 for each step of a test.
std::vector<DialogAnswers::Seen> DialogAnswers::TakeSeen() {
  std::vector<Seen> taken;
  taken.swap(seen_);
  return taken;
}

int DialogAnswers::Run(QDialog& dialog) {
  Seen seen;
  seen.title = dialog.windowTitle();
  if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
    seen.isMessageBox = true;
    seen.text = box->text();
    seen.detailedText = box->detailedText();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.format = box->textFormat();
  } else if (auto* rename = qobject_cast<TRenameQuestion*>(&dialog)) {
    // Seen as the question box it stands for.
    seen.text = rename->findChild<QLabel*>("L_question")->text();
    seen.detailedText = rename->Details();
    seen.icon = QMessageBox::Question;
    seen.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    seen.format = rename->findChild<QLabel*>("L_question")->textFormat();
  }
  // Recorded before it is answered, so a dialog without an answer is still in the record, and one
  // opened while another is being answered comes after it.
  seen_.push_back(seen);
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected dialog: " << seen.title.toStdString() << " / "
                  << seen.text.toStdString();
    // Rejecting lets the test run on to its end with a failure noted, instead of waiting for a
    // user.
    return QDialog::Rejected;
  }
  // Taken out of the queue before it runs: if the answer causes another dialog, that one gets the
  // next answer and not this one again.
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer(dialog);
}

// Also answers the rename question, which is not a QMessageBox: Yes presses its Yes, and any other
// button counts as Cancel. The box itself need not be shown, since click() works on a hidden
// button.
DialogAnswers::Answer Press(QMessageBox::StandardButton button) {
  return [button](QDialog& dialog) {
    if (qobject_cast<TRenameQuestion*>(&dialog)) {
      return InRename([](TRenameQuestion&) {}, button == QMessageBox::Yes)(dialog);
    }
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    if (!box || !box->button(button)) {
      ADD_FAILURE() << "no message box with that button";
      // The cast gives this return the same type as box->result() below; a lambda with a deduced
      // return type does not compile if its returns differ.
      return int(QDialog::Rejected);
    }
    box->button(button)->click();
    return box->result();
  };
}

DialogAnswers::Answer ChooseFiles(const QString& folder, const QStringList& names) {
  return [folder, names](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    if (!files) {
      ADD_FAILURE() << "not the open dialog";
      return int(QDialog::Rejected);
    }
    files->setDirectory(folder);
    QStringList quoted;
    for (const QString& name : names) quoted << u'"' + name + u'"';
    // One name is passed as it is. Several are quoted and joined, so a.mp3 and b.mp3 become
    // "a.mp3" "b.mp3", the form in which Qt's own file dialog takes many names.
    files->selectFile(names.size() == 1 ? names.front() : quoted.join(u' '));
    return int(QDialog::Accepted);
  };
}

DialogAnswers::Answer CancelFileDialog() {
  return [](QDialog& dialog) {
    EXPECT_TRUE(qobject_cast<QFileDialog*>(&dialog));
    return int(QDialog::Rejected);
  };
}

// Shows the dialog without a modal loop, runs the test's steps, then clicks OK or Annuler with the
// mouse. Showing comes first so that the widgets are laid out and visibility checks mean
// something.
DialogAnswers::Answer InFieldDialog(std::function<void(TF_modif&)> act, bool ok) {
  return [act = std::move(act), ok](QDialog& dialog) {
    auto* fields = qobject_cast<TF_modif*>(&dialog);
    if (!fields) {
      ADD_FAILURE() << "not the field change dialog";
      return int(QDialog::Rejected);
    }
    fields->show();
    act(*fields);
    QTest::mouseClick(fields->findChild<QPushButton*>(ok ? "B_ok" : "B_cancel"), Qt::LeftButton);
    fields->hide();
    return fields->result();
  };
}

DialogAnswers::Answer TypeAndConfirm(const QString& text) {
  return InFieldDialog([text](TF_modif& dialog) {
    // The old text is deleted with a key of its own, so an empty text really empties the edit.
    // Typing, unlike setText, goes through the edit's validator and key handling.
    dialog.E_modif()->selectAll();
    QTest::keyClick(dialog.E_modif(), Qt::Key_Delete);
    QTest::keyClicks(dialog.E_modif(), text);
  });
}

DialogAnswers::Answer InQuestion(std::function<void(QMessageBox&)> act,
                                 QMessageBox::StandardButton button) {
  return [act = std::move(act), button](QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    if (!box) {
      ADD_FAILURE() << "not a question box";
      return int(QDialog::Rejected);
    }
    box->show();
    act(*box);
    QTest::mouseClick(box->button(button), Qt::LeftButton);
    box->hide();
    return box->result();
  };
}

// Gives its result from the dialog after the click, so whatever the dialog does with the button is
// part of what is tested.
DialogAnswers::Answer InRename(std::function<void(TRenameQuestion&)> act, bool yes) {
  return [act = std::move(act), yes](QDialog& dialog) {
    auto* question = qobject_cast<TRenameQuestion*>(&dialog);
    if (!question) {
      ADD_FAILURE() << "not the rename question";
      return int(QDialog::Rejected);
    }
    question->show();
    act(*question);
    auto* buttons = question->findChild<QDialogButtonBox*>();
    QTest::mouseClick(buttons->button(yes ? QDialogButtonBox::Yes : QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    question->hide();
    return question->result();
  };
}

DialogAnswers::Answer PressNamed(const char* objectName) {
  // Keeps the pointer and not a copy of the name, so the name must outlive the queued answer; a
  // string literal does.
  return [objectName](QDialog& dialog) {
    auto* button = dialog.findChild<QAbstractButton*>(objectName);
    if (!button) {
      ADD_FAILURE() << "no button " << objectName;
      return int(QDialog::Rejected);
    }
    button->click();
    return dialog.result();
  };
}

DialogAnswers::Answer ReadSummary(SummarySeen& seen) {
  // Holds a reference, so the caller's SummarySeen must still exist when the dialog appears. It
  // stays empty until then.
  return [&seen](QDialog& dialog) {
    auto* summary = qobject_cast<TFailureSummary*>(&dialog);
    if (!summary) {
      ADD_FAILURE() << "not the failure summary";
      return int(QDialog::Rejected);
    }
    seen.heading = summary->Heading();
    seen.lines = summary->Lines();
    summary->accept();
    return int(QDialog::Accepted);
  };
}

WindowTest::WindowTest() {
  // Remembered patterns, choices and column widths start afresh in every test, before the window
  // reads them.
  QSettings(QStringLiteral("MerlivaID3"), QStringLiteral("MerlivaID3")).clear();
  window = std::make_unique<TF_princ>();
  window->show();
  // Clicks are aimed at positions inside widgets, so the window has to be on screen before a test
  // starts.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

// The window goes first, while the answers and the folder still exist, and the events it leaves
// behind are then run before those are destroyed too.
WindowTest::~WindowTest() {
  window.reset();
  Settle();
}

// Writes an audio stream and, if a tag is given, its bytes after it, where ID3v1 keeps them. With
// a null tag the file is audio alone.
std::string WindowTest::MakeFile(const std::string& name, const testsupport::Tag* tag,
                                 const testsupport::FrameKind& kind) {
  const std::string path = dir.File(name);
  testsupport::WriteFile(path,
                         testsupport::MpegStream(kind) + (tag ? testsupport::TagBytes(*tag) : ""));
  return path;
}

void WindowTest::Drop(const QStringList& paths) {
  QWidget* target = window->SGListeMP3()->viewport();
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data->setUrls(urls);
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  // The drop is announced by a drag-enter, as on a real desktop, and its acceptance is checked
  // separately: a target that refuses the enter would not get the drop.
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  EXPECT_TRUE(drop.isAccepted());
  // The two events only point to the data and do not own it, so it is freed here, after both were
  // delivered.
  delete data;
  Settle();
}

void WindowTest::Settle() {
  // Handling one event can queue another, so a single pass may not be enough. The fixed number of
  // passes also ends if events keep coming.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

QStringList WindowTest::Row(int row) const {
  QStringList cells;
  for (int column = 0; column < cmds::kColumnCount; ++column) cells << Cell(column, row);
  return cells;
}

void WindowTest::ClickCell(TCellGrid* grid, int column, int row) {
  // Callers count rows from 1 and the model from 0: row 1 is index 0. Columns are the same in
  // both.
  const QModelIndex index = grid->model()->index(row - 1, column);
  // A cell scrolled out of view has its rectangle outside the viewport, and the click would miss
  // it.
  grid->scrollTo(index);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                    grid->visualRect(index).center());
}

QPushButton* WindowTest::Button(const char* name) const {
  auto* button = window->findChild<QPushButton*>(name);
  EXPECT_NE(button, nullptr) << name;
  return button;
}

void WindowTest::Click(const char* buttonName) {
  QTest::mouseClick(Button(buttonName), Qt::LeftButton);
}

// Parses the file as it is on disk now, without asking the window, so it shows what was written
// and not what the cells claim. A file without a tag fails the test.
testsupport::Tag WindowTest::TagOf(const std::string& path) const {
  bool hasTag = false;
  testsupport::Tag tag = testsupport::ParseTag(testsupport::ReadFile(path), &hasTag);
  EXPECT_TRUE(hasTag) << path;
  return tag;
}

}  // namespace editortest
