#pragma once
// The "Winds Aloft" dialog (115): the two upper wind layers of the station
// shown in the weather form, edited on the form's working copy.

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;

namespace nimbulon {

class CAlData;
class CFormExchange;
class CPlatformServices;

class CWindsAloftDlg : public QDialog {
  Q_OBJECT
 public:
  CWindsAloftDlg(CPlatformServices& platform, QWidget* parent = nullptr);

  // The ten numbers to and from a winds-aloft record; strings untouched.
  void SetValues(const CAlData& winds);
  void GetValues(CAlData& winds) const;

  std::int32_t m_lBottom1 = 0;
  std::int32_t m_lSpeed1 = 0;
  std::int32_t m_lBottom2 = 0;
  std::int32_t m_lDir1 = 0;
  std::int32_t m_lDir2 = 0;
  std::int32_t m_lSpeed2 = 0;
  std::int32_t m_lTemp1 = 0;
  std::int32_t m_lTemp2 = 0;
  std::int32_t m_lTop1 = 0;
  std::int32_t m_lTop2 = 0;
  std::string m_strHeading;  // station identifier, a blank, station name

  // Shows the members in the controls (or reads them back); false when a
  // field failed.
  bool UpdateData(bool saveAndValidate);

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void DoDataExchange(CFormExchange& dx);

  CPlatformServices& m_platform;
  QLabel* m_pHeading;
  QLineEdit* m_pDir1;
  QLineEdit* m_pSpeed1;
  QLineEdit* m_pTop1;
  QLineEdit* m_pBottom1;
  QLineEdit* m_pTemp1;
  QLineEdit* m_pDir2;
  QLineEdit* m_pSpeed2;
  QLineEdit* m_pTop2;
  QLineEdit* m_pBottom2;
  QLineEdit* m_pTemp2;
};

}  // namespace nimbulon
