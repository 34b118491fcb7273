#pragma once
// Small builders shared by the weather form and the winds-aloft dialog:
// controls named after their numeric ids (c1002), sized in dialog units of
// the widget's font so the forms keep their proportions.

#include <QLabel>
#include <QString>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace nimbulon {

// Pixels between the rows of a form: tight, as the dialogs are.
inline constexpr int kFormRowSpacing = 2;

// A label that wraps its text onto at most a few lines and ends the last
// with an ellipsis; the whole text stays its text() and its tooltip, so
// what the form reads back is what it was given.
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

}  // namespace nimbulon
