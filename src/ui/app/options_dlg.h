#pragma once
// Dialog 104 "Options": the pilot name written into adventures, the folder
// of the adventure compiler, the simulator version and the listed station
// area. It reads the settings when it is made and writes them on OK;
// Cancel writes nothing. The area boxes take loosely typed coordinates and
// show them as proper coordinate text once the user leaves them.

#include <QDialog>

#include <string>

class QComboBox;
class QLineEdit;

namespace nimbulon {

class CPlatformServices;

class COptionsDlg : public QDialog {
  Q_OBJECT
 public:
  explicit COptionsDlg(CPlatformServices& platform, QWidget* parent = nullptr);

  QComboBox* m_cbVersion;  // 1055
  // The pilot name and the folder are UTF-8, as typed; the area boxes are
  // coordinate texts of the core.
  std::string m_strPilotName;
  std::string m_strMaxLat;
  std::string m_strMinLat;
  std::string m_strMaxLon;
  std::string m_strMinLon;
  std::string m_strAdvDir;

  // Shows the members in the controls, or reads them back.
  void UpdateData(bool save);
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  CPlatformServices& m_platform;
  QLineEdit* m_pPilotName;  // 1013
  QLineEdit* m_pAdvDir;     // 1018
  QLineEdit* m_pMinLon;     // 1014
  QLineEdit* m_pMaxLon;     // 1015
  QLineEdit* m_pMinLat;     // 1016
  QLineEdit* m_pMaxLat;     // 1017
};

}  // namespace nimbulon
