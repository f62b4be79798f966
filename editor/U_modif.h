#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

namespace Ui {
class F_modif;
}
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TLengthLimit;

// The field change dialog: edits one text of a grid cell. `valeur` is read when the dialog is
// built and overwritten when the user confirms with OK; it must outlive the dialog.
class TF_modif : public QDialog {
  Q_OBJECT

 public:
  TF_modif(QWidget* owner, std::uint8_t field, QString& valeur);
  ~TF_modif() override;

  QLabel* L_titre() const;
  QLineEdit* E_modif() const;
  QComboBox* CBgenres() const;
  // "Sera écrit : ..." while fitting changes what is typed.
  QLabel* L_ecrit() const;
  QSpinBox* SEpiste() const { return number_; }
  int MaxLength() const;

 public slots:
  void B_okClick();

 private:
  void SetUpField(std::uint8_t field);
  void ShowWhatWillBeWritten();

  std::unique_ptr<Ui::F_modif> ui;
  QString& ValeurModif;
  std::uint8_t field_;
  TLengthLimit* limit_;
  QSpinBox* number_ = nullptr;  // the track field's input
};

// The dialog while one is shown; nullptr otherwise.
extern TF_modif* F_modif;
