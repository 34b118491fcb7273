/*
 * Builds the controls and layouts that forms and dialogs share, and gives them their common key,
 * typing and resizing behaviour. CClippedLabel breaks its text in Lines(), which both its height
 * and its painting use, so the space asked for matches what is drawn at the same width. Most
 * builders hand back Qt objects owned by the parent passed in, so callers don't delete them.
 */
#include "ui/editing/form_layout.h"

#include <QFontMetrics>
#include <QPainter>
#include <QHelpEvent>
#include <QTextLayout>
#include <QToolTip>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QValidator>

#include "ui/framework/qt_text.h"

#include <algorithm>

namespace nimbulon {

QString ControlName(unsigned id) { return QStringLiteral("c%1").arg(id); }

CClippedLabel::CClippedLabel(int maxLines, QWidget* parent) : QLabel(parent), m_nMaxLines(maxLines) {
  // Ignored lets the layout set the width whatever the text's length; the height then follows from
  // heightForWidth().
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QStringList CClippedLabel::Lines(int width) const {
  QStringList lines;
  const QString all = text();
  // No lines come back here, yet heightForWidth() still counts one, so an empty label keeps its
  // row's height.
  if (all.isEmpty() || width <= 0) return lines;
  QTextLayout layout(all, font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // With m_nMaxLines 2, the test holds when one line is stored: the second then takes everything
    // from its start on, not just its wrapped part, so the ellipsis appears only if text is really
    // left over. A limit of 0 never matches and so means no limit.
    if (lines.size() + 1 == m_nMaxLines) {
      // The last line shown takes the rest of the text, elided.
      lines << fontMetrics().elidedText(all.mid(line.textStart()), Qt::ElideRight, width);
      break;
    }
    lines << all.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

bool CClippedLabel::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    // The whole text, however much of it the lines show.
    if (!text().isEmpty()) QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    // Taking the event keeps QLabel from handling the tooltip as well.
    return true;
  }
  return QLabel::event(event);
}

int CClippedLabel::heightForWidth(int width) const {
  const qsizetype lines = std::max<qsizetype>(Lines(width).size(), 1);
  return static_cast<int>(lines) * fontMetrics().lineSpacing();
}

// The height is worked out for the present width, so the hint changes as the label is resized.
QSize CClippedLabel::sizeHint() const { return {width(), heightForWidth(width())}; }

QSize CClippedLabel::minimumSizeHint() const { return {0, fontMetrics().lineSpacing()}; }

void CClippedLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  const int step = fontMetrics().lineSpacing();
  // drawText() takes a baseline, so the first line starts one ascent down. A single centred line
  // moves further: in a height of 30 with a spacing of 16, by 7 pixels.
  int y = fontMetrics().ascent();
  // A label of one line stands in its row as the label's alignment says.
  if (m_nMaxLines == 1 && (alignment() & Qt::AlignVCenter)) y += std::max(0, (height() - step) / 2);
  for (const QString& line : Lines(width())) {
    const int x = (alignment() & Qt::AlignRight) ? std::max(0, width() - fontMetrics().horizontalAdvance(line)) : 0;
    painter.drawText(x, y, line);
    y += step;
  }
}

int DialogUnitsX(const QWidget* widget, int units) {
  // Four units make one average character; adding 2 before dividing rounds to the nearest pixel.
  // At 7 pixels a character, 10 units give 72 / 4 = 18.
  return (widget->fontMetrics().averageCharWidth() * units + 2) / 4;
}

QLineEdit* MakeEdit(QWidget* parent, unsigned id, int widthUnits) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(ControlName(id));
  // Room for the frame around the text as well.
  edit->setFixedWidth(DialogUnitsX(edit, widthUnits) + 8);
  return edit;
}

QLabel* MakeLabel(QWidget* parent, const char* text) { return new QLabel(ToQString(text), parent); }

QGridLayout* MakeGroupGrid(QGroupBox* group) {
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(kFormRowSpacing);
  return grid;
}

// Takes up three grid columns from column on, so a second field in the same row starts at column +
// 3 or later.
void AddField(QGridLayout* grid, int row, int column, QWidget* parent, const char* label, QWidget* field,
              const char* unit) {
  grid->addWidget(MakeLabel(parent, label), row, column, Qt::AlignRight);
  grid->addWidget(field, row, column + 1, Qt::AlignLeft);
  if (unit != nullptr) grid->addWidget(MakeLabel(parent, unit), row, column + 2, Qt::AlignLeft);
}

namespace {

class CTypedLengthValidator : public QValidator {
 public:
  CTypedLengthValidator(int chars, QObject* parent) : QValidator(parent), m_nChars(chars) {}
  State validate(QString& input, int& /*pos*/) const override {
    // Invalid makes the edit box refuse the typed change: with a limit of 4, the fifth character
    // doesn't appear.
    return input.size() <= m_nChars ? Acceptable : Invalid;
  }

 private:
  int m_nChars;
};

}  // namespace

void UpperCaseAsTyped(QLineEdit* edit) {
  // textEdited comes only from the user's editing, so the setText() below doesn't call this again.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    const QString upper = UpperAnsiText(text);
    // Leaving early matters because setText() clears the undo history and moves the cursor to the
    // end, which is also why the cursor is saved and put back.
    if (upper == text) return;
    const int cursor = edit->cursorPosition();
    edit->setText(upper);
    edit->setCursorPosition(cursor);
  });
}

// The edit box is the validator's parent and deletes it; setValidator() alone doesn't take
// ownership.
void LimitTypedLength(QLineEdit* edit, int chars) { edit->setValidator(new CTypedLengthValidator(chars, edit)); }

QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  ok->setObjectName(ControlName(1));
  cancel->setObjectName(ControlName(2));
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

bool PressFormButton(QKeyEvent* event, std::initializer_list<QPushButton*> defaults, QPushButton* cancel) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      for (QPushButton* button : defaults) {
        // The order of defaults decides when several are shown. isHidden() asks about the button
        // itself, whatever its parents' state. A disabled button ignores click(), but the key
        // still counts as taken.
        if (!button->isHidden()) {
          button->click();
          return true;
        }
      }
      return false;
    case Qt::Key_Escape:
      if (cancel->isHidden()) return false;
      cancel->click();
      return true;
    default:
      return false;
  }
}

QSplitter* MakeFormAndListSplitter(QWidget* parent, QWidget* form, QWidget* list) {
  auto* splitter = new QSplitter(Qt::Horizontal, parent);
  // Neither pane can be dragged down to nothing.
  splitter->setChildrenCollapsible(false);
  auto* formPane = new QScrollArea(splitter);
  formPane->setWidgetResizable(true);
  formPane->setFrameShape(QFrame::NoFrame);
  // The scroll area takes ownership of the form here, as the splitter does of the list below, so
  // both may be made without a parent.
  formPane->setWidget(form);
  // A tiled window keeps the form's buttons in sight and gives the room to
  // the list instead.
  formPane->setMinimumWidth(form->minimumSizeHint().width() + formPane->verticalScrollBar()->sizeHint().width());
  splitter->addWidget(formPane);
  splitter->addWidget(list);
  // Resizing the window widens the list; the form keeps its width.
  splitter->setStretchFactor(0, 0);
  // Stretch factors only share out later resizing; the starting widths are the caller's to set.
  splitter->setStretchFactor(1, 1);
  return splitter;
}

}  // namespace nimbulon
