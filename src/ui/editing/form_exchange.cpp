/*
 * Moves values between Qt controls and plain members, in the direction m_bSaveAndValidate fixes
 * for the whole pass. Fail() sets a flag that Skip() reports to every later exchange, and nothing
 * clears it, so another pass needs a new CFormExchange. Reals are parsed with from_chars and
 * written with to_chars, so the text written can be read back in any locale.
 */
#include "ui/editing/form_exchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/framework/platform.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// from_chars takes a minus sign but no plus sign; users type both.
std::string_view DropPlusSign(std::string_view text) {
  // "+5" becomes "5", while "+-5" and a lone "+" keep their plus, so that from_chars rejects them.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

}  // namespace

std::optional<std::int32_t> ParseFormInt(std::string_view text) {
  text = DropPlusSign(TrimBlanks(text));
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // from_chars stops without an error at the first character it can't use: "12.5" gives 12 with
  // end at the point. Only comparing end with the text's end rejects it.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseFormReal(std::string_view text) {
  text = DropPlusSign(TrimBlanks(text));
  double value = 0.0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // from_chars also accepts "inf" and "nan" without an error, hence the isfinite test.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string FormatFormReal(double value) {
  char buffer[64];
  // Fifteen digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

void CFormExchange::Fail(QLineEdit* edit, const std::string& prompt) {
  m_bFailed = true;
  m_platform.MessageBox(prompt, MsgIcon::exclamation, MsgButtons::ok);
  edit->setFocus(Qt::OtherFocusReason);
  // With the rejected text selected, the next typing replaces it.
  edit->selectAll();
}

void CFormExchange::Text(QLineEdit* edit, std::string& value, int maxChars) {
  if (Skip()) return;
  if (!m_bSaveAndValidate) {
    edit->setText(ToQString(value));
    return;
  }
  std::string text = FromQString(edit->text());
  // Counts the converted string, not the QString; with maxChars 4, four pass and five fail,
  // leaving value as it was.
  if (maxChars >= 0 && text.size() > static_cast<std::size_t>(maxChars)) {
    Fail(edit, FormatMessage1(LoadMessage(IDP_PARSE_STRING_SIZE), std::to_string(maxChars)));
    return;
  }
  value = std::move(text);
}

void CFormExchange::Text(QLabel* label, std::string& value) {
  if (Skip()) return;
  if (m_bSaveAndValidate) {
    value = FromQString(label->text());
  } else {
    label->setText(ToQString(value));
  }
}

void CFormExchange::Int(QLineEdit* edit, std::int32_t& value) {
  if (Skip()) return;
  if (!m_bSaveAndValidate) {
    edit->setText(QString::number(value));
    return;
  }
  const auto parsed = ParseFormInt(FromQString(edit->text()));
  if (!parsed) {
    Fail(edit, LoadMessage(IDP_PARSE_INT));
    return;
  }
  value = *parsed;
}

void CFormExchange::Int(QLineEdit* edit, std::int32_t& value, std::int32_t min, std::int32_t max) {
  Int(edit, value);
  // The other overload has moved the value and perhaps failed already; testing Skip() again keeps
  // a bad entry to one prompt. By now value holds the parsed number, even one outside the range.
  if (Skip() || !m_bSaveAndValidate) return;
  if (value < min || value > max) {
    Fail(edit, FormatMessage2(LoadMessage(IDP_PARSE_INT_RANGE), std::to_string(min), std::to_string(max)));
  }
}

void CFormExchange::Real(QLineEdit* edit, double& value, double min, double max) {
  if (Skip()) return;
  if (!m_bSaveAndValidate) {
    edit->setText(ToQString(FormatFormReal(value)));
    return;
  }
  const auto parsed = ParseFormReal(FromQString(edit->text()));
  if (!parsed) {
    Fail(edit, LoadMessage(IDP_PARSE_REAL));
    return;
  }
  // Tested before the assignment, so a number out of range leaves value alone.
  if (*parsed < min || *parsed > max) {
    Fail(edit, FormatMessage2(LoadMessage(IDP_PARSE_REAL_RANGE), FormatFormReal(min), FormatFormReal(max)));
    return;
  }
  value = *parsed;
}

void CFormExchange::Check(QCheckBox* box, std::int16_t& value) {
  if (Skip()) return;
  if (m_bSaveAndValidate) {
    value = box->isChecked() ? 1 : 0;
  } else {
    box->setChecked(value != 0);
  }
}

void CFormExchange::ListIndex(QComboBox* list, std::int16_t& value) {
  if (Skip()) return;
  if (m_bSaveAndValidate) {
    value = static_cast<std::int16_t>(list->currentIndex());
  } else {
    // An index the list doesn't have clears the selection: 3 in a list of three entries shows
    // none, and is read back as -1.
    list->setCurrentIndex(value >= 0 && value < list->count() ? value : -1);
  }
}

}  // namespace nimbulon
