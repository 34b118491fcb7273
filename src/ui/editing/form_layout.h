#pragma once
// Small builders shared by the forms and dialogs (weather and station
// forms, winds aloft, Options, Search): controls named after their numeric
// ids (c1002), sized in dialog units of the widget's font so the forms keep
// their proportions.

#include <QLabel>
#include <QString>

#include <initializer_list>

class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QWidget;

namespace nimbulon {

// Pixels between the rows of a form: tight, as the dialogs are.
inline constexpr int kFormRowSpacing = 2;

// A label that wraps its text onto at most a few lines and ends the last
// with an ellipsis; the whole text stays its text() and its tooltip, so
// what the form reads back is what it was given. A label of one line keeps
// its alignment.
class CClippedLabel : public QLabel {
 public:
  CClippedLabel(int maxLines, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The lines of the text at this width, the last one elided.
  QStringList Lines(int width) const;
  int m_nMaxLines;
};

// The object name of a control with this id: "c1002".
QString ControlName(unsigned id);

// Horizontal dialog units of this widget's font, in pixels.
int DialogUnitsX(const QWidget* widget, int units);

// A one-line edit box of the given width in dialog units.
QLineEdit* MakeEdit(QWidget* parent, unsigned id, int widthUnits);
// A label from program text (Windows-1252 bytes).
QLabel* MakeLabel(QWidget* parent, const char* text);
// The grid of label, field and unit rows inside a group box, spaced
// tightly as the dialogs are.
QGridLayout* MakeGroupGrid(QGroupBox* group);
// One row of a grid from `column` on: the label, the field and its unit
// (none when unit is nullptr).
void AddField(QGridLayout* grid, int row, int column, QWidget* parent, const char* label, QWidget* field,
              const char* unit);

// Letters typed or pasted into the box become capitals (UpperAnsiText),
// the cursor staying where it was; text set by the program stays as it is.
void UpperCaseAsTyped(QLineEdit* edit);
// At most `chars` characters can be typed; a longer text set by the
// program is shown whole, never cut, for the data exchange to judge.
void LimitTypedLength(QLineEdit* edit, int chars);

// OK (c1, the default button) and Cancel (c2), wired to the dialog's
// accept and reject.
QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog);

// Return presses the form's default button (the one of `defaults` shown),
// Escape its Cancel when shown. True when the key was taken.
bool PressFormButton(QKeyEvent* event, std::initializer_list<QPushButton*> defaults, QPushButton* cancel);

// The two panes of a document window side by side: the form, scrolling
// only when the window is smaller than the form and never narrower than
// what shows every control, and the list, which takes what the window
// gains.
QSplitter* MakeFormAndListSplitter(QWidget* parent, QWidget* form, QWidget* list);

}  // namespace nimbulon
