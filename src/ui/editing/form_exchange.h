#pragma once
// Moves a form's values between its controls and its members, one control
// after another in the form's own order. Reading checks each value with the
// framework's prompts; the first value that fails shows its prompt, gets
// the focus, and every later exchange of that pass does nothing.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace nimbulon {

class CPlatformServices;

// Form text to numbers: blanks around the value are allowed, anything else
// after it is not; nothing for an empty text, a number out of 32 bits or a
// value that is not finite.
std::optional<std::int32_t> ParseFormInt(std::string_view text);
std::optional<double> ParseFormReal(std::string_view text);
// Up to 15 significant digits without trailing zeros (29.92), independent
// of the user's locale.
std::string FormatFormReal(double value);

class CFormExchange {
 public:
  CFormExchange(CPlatformServices& platform, bool saveAndValidate)
      : m_platform(platform), m_bSaveAndValidate(saveAndValidate) {}

  // True when reading the controls into the members.
  bool Saving() const { return m_bSaveAndValidate; }
  // True once a value failed; the pass then stops.
  bool Failed() const { return m_bFailed; }

  // An edit box's text; maxChars < 0 means no limit.
  void Text(QLineEdit* edit, std::string& value, int maxChars = -1);
  // A static text.
  void Text(QLabel* label, std::string& value);
  // Integers, optionally within min..max (inclusive).
  void Int(QLineEdit* edit, std::int32_t& value);
  void Int(QLineEdit* edit, std::int32_t& value, std::int32_t min, std::int32_t max);
  // A decimal number within min..max.
  void Real(QLineEdit* edit, double& value, double min, double max);
  void Check(QCheckBox* box, std::int16_t& value);
  // The selected entry, -1 for none.
  void ListIndex(QComboBox* list, std::int16_t& value);

 private:
  bool Skip() const { return m_bFailed; }
  void Fail(QLineEdit* edit, const std::string& prompt);

  CPlatformServices& m_platform;
  bool m_bSaveAndValidate;
  bool m_bFailed = false;
};

}  // namespace nimbulon
