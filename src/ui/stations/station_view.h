#pragma once
// The station form (dialog 108), left pane of the station window: shows
// the current station read-only while the database is browsing, and is
// where stations are added and changed. Its layout follows the database's
// hints; the mode itself is the database's.

#include <QWidget>

#include <cstdint>
#include <string>

#include "core/framework/document.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace nimbulon {

class CFormExchange;
class CStationData;
class CStationDoc;

class CStationView : public QWidget, public CView {
  Q_OBJECT
 public:
  explicit CStationView(QWidget* parent = nullptr);

  CStationDoc* GetDocument() const;

  // CView
  void OnUpdate(int hint) override;

  // The controls enabled and the buttons shown for a mode (11, 12, 13).
  void SetLayout(int mode);
  void ClearFields();
  void ShowCurrentStation();
  // The members into a record: ID, type, coordinates, name, altitude.
  void CopyFormInto(CStationData& record) const;
  // Shows the members in the controls, or reads them back; false when a
  // value failed (its prompt was shown and it has the focus).
  bool UpdateData(bool saveAndValidate);

  // True while a station is being added or changed and the controls no
  // longer hold what they held when that began.
  bool HasTypedChanges() const;
  // Stores what the form holds as its Add or Change button would; true
  // when that ended the add or edit (false: a prompt or a question kept
  // the form open).
  bool StoreTyped();

  QComboBox* m_cbType;  // 1022
  std::string m_strID;
  std::int32_t m_lAltitude = 0;
  std::string m_strLongitude;
  std::string m_strLatitude;
  std::string m_strName;

 public slots:
  void OnAdd();
  void OnChange();
  void OnCancel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void DoDataExchange(CFormExchange& dx);
  // The controls' contents, to tell whether anything was typed.
  QStringList Snapshot() const;
  bool Add();
  bool Change();

  QLineEdit* m_pID;         // 1002
  QLineEdit* m_pName;       // 1023
  QLineEdit* m_pLongitude;  // 1024
  QLineEdit* m_pLatitude;   // 1025
  QLineEdit* m_pAltitude;   // 1026
  QPushButton* m_pAdd;      // 1012
  QPushButton* m_pChange;   // 1014
  QPushButton* m_pCancel;   // 1013
  int m_nLayout = 0;
  QStringList m_snapshot;
};

}  // namespace nimbulon
