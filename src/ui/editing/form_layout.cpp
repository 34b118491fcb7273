#include "ui/editing/form_layout.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/framework/qt_text.h"

namespace nimbulon {

QString ControlName(unsigned id) { return QStringLiteral("c%1").arg(id); }

int DialogUnitsX(const QWidget* widget, int units) {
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
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setSpacing(4);
  return grid;
}

void AddField(QGridLayout* grid, int row, int column, QWidget* parent, const char* label, QWidget* field,
              const char* unit) {
  grid->addWidget(MakeLabel(parent, label), row, column, Qt::AlignRight);
  grid->addWidget(field, row, column + 1, Qt::AlignLeft);
  if (unit != nullptr) grid->addWidget(MakeLabel(parent, unit), row, column + 2, Qt::AlignLeft);
}

}  // namespace nimbulon
