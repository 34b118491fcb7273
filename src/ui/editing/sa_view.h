#pragma once
// The weather form (dialog 101), left pane of every weather window: shows
// the current report of the set, read-only while the set is browsing, and
// is where reports are typed in, edited or filled with random weather. Its
// layout follows the set's hints; it has no mode of its own.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "core/framework/document.h"
#include "core/weather/weather_data.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nimbulon {

class CFormExchange;
class CNimbxDoc;

// The mode list's entries: 0 manual, 1 to 3 the random levels.
enum : std::int16_t { kFormManual = 0 };
// Layouts of SetLayout; any other value gives the "other" layout.
enum : int { kLayoutEdit = 1, kLayoutAdd = 2, kLayoutBrowse = 3 };

class CSAView : public QWidget, public CView {
  Q_OBJECT
 public:
  explicit CSAView(QWidget* parent = nullptr);

  CNimbxDoc* GetDocument() const;

  // CView
  void OnUpdate(int hint) override;
  TypedInput CommitTypedInput(bool onlyIfTyped) override;
  bool IsInputForm() const override { return true; }
  bool HasTypedInput() const override { return m_bTyped; }

  void LoadFromReport();
  void ClearForm();
  void ShowStationName();
  // When the current report was observed and how long ago, where its text
  // has a day-time group ("14:53Z, 2 h ago"); empty otherwise. A report
  // being added shows none.
  void ShowObservationTime();
  void StoreToReport(CSAData& report) const;
  void SetLayout(int mode);
  // Shows the members in the controls, or reads them back; false when a
  // value failed (its prompt was shown and it has the focus).
  bool UpdateData(bool saveAndValidate);

  // The random generator's seed; the clock unless a test fixes it.
  void SetSeedSource(std::function<std::uint16_t()> source) { m_seedSource = std::move(source); }

  // The working copy of the shown station's winds aloft.
  CAlData m_windsAloft;

  std::string m_strStation;
  double m_dAltimeter = 0.0;
  std::int32_t m_lCloud1Alt = 0;
  std::int32_t m_lCloud2Alt = 0;
  std::int32_t m_lDewpoint = 0;
  std::int32_t m_lWindDir = 0;
  std::int32_t m_lWindSpeed = 0;
  std::int32_t m_lTemperature = 0;
  std::int32_t m_lVisibility = 0;
  std::string m_strReport;  // source text of the report
  std::int32_t m_lWindGust = 0;
  std::string m_strStationName;
  std::int16_t m_bThunder = 0;
  std::int16_t m_nMode = kFormManual;
  std::string m_strSpare;  // always empty

 public slots:
  void OnAdd();
  void OnAccept();
  void OnCancel();
  void OnWindsAloft();
  void OnSelchangeMode();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void DoDataExchange(CFormExchange& dx);
  void TakeRandomWeather(int level);
  // The winds-aloft working copy goes to the set for this station: stored
  // when it has a layer, removed when its top is 0.
  void StoreWindsAloft(CNimbxDoc& doc, const std::string& station);

  QLabel* m_pIcon;        // 1028
  QComboBox* m_cbCover1;  // 1010
  QComboBox* m_cbCover2;  // 1015
  QLineEdit* m_pStation;  // 1002
  QLineEdit* m_pAltimeter;
  QLineEdit* m_pCloud1Alt;
  QLineEdit* m_pCloud2Alt;
  QLineEdit* m_pDewpoint;
  QLineEdit* m_pWindDir;
  QLineEdit* m_pWindSpeed;
  QLineEdit* m_pTemperature;
  QLineEdit* m_pVisibility;
  QLabel* m_pReport;  // 1016
  QLineEdit* m_pWindGust;
  QLabel* m_pStationName;  // 1019
  QCheckBox* m_pThunder;
  QComboBox* m_cbMode;  // 1045
  QLabel* m_pSpare;     // 1020
  QLabel* m_pObserved;  // the observation time and age
  QPushButton* m_pAdd;
  QPushButton* m_pAccept;
  QPushButton* m_pCancel;
  QPushButton* m_pWindsAloft;
  std::function<std::uint16_t()> m_seedSource;
  bool m_bTyped = false;  // the user typed into the form since the add or edit began
};

}  // namespace nimbulon
