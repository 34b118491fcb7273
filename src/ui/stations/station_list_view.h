#pragma once
// The station list (dialog 109), right pane of the station window: the
// stations inside the listed station area of the settings, one entry "ID,
// tab, name" each, sorted as a list box sorts (without regard to case).
// Clicking one makes it current; the list follows the current station
// without counting that as a choice of its own.
//
// The entries live in a model over a sorted vector, so a list of the whole
// world's 200,000 stations is built and shown at once.

#include <QAbstractListModel>
#include <QWidget>

#include <string>
#include <vector>

#include "core/framework/document.h"
#include "core/stations/station_area.h"

class QListView;

namespace nimbulon {

class CStationData;
class CStationDoc;

class CStationListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  struct Entry {
    std::string text;       // "ID\tname", Windows-1252
    std::size_t idLength;   // the ID is text's first idLength bytes
    std::string_view Id() const { return std::string_view(text).substr(0, idLength); }
  };
  static Entry MakeEntry(const std::string& id, const std::string& name);

  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // Qt::DisplayRole the entry's text, Qt::UserRole its ID.
  QVariant data(const QModelIndex& index, int role) const override;

  void Reset(std::vector<Entry> entries);
  const Entry& At(int row) const { return m_entries[static_cast<std::size_t>(row)]; }
  // The entry whose ID is exactly this one, -1 when none.
  int RowOf(std::string_view id) const;
  // The entry to select for a station: its own, else the first that
  // begins with its ID; -1 when none does.
  int RowToSelect(std::string_view id) const;
  // Adds an entry in its sorted place; returns its row.
  int Insert(Entry entry);
  void Remove(int row);

 private:
  std::vector<Entry> m_entries;
};

class CStationListView : public QWidget, public CView {
  Q_OBJECT
 public:
  explicit CStationListView(QWidget* parent = nullptr);

  CStationDoc* GetDocument() const;
  QListView* List() const { return m_lbStations; }
  CStationListModel* Model() const { return m_pModel; }

  // CView
  void OnUpdate(int hint) override;

  // Reads the listed area and fills the list with the stations inside it.
  void Rebuild();
  // Selects the current station's entry (nothing when none is current).
  void SelectCurrent();

 private:
  const CStationData* CurrentStation() const;
  // The current station's entry as the station now is: its name after a
  // change, gone when it left the area, there when it entered it.
  void SyncCurrentEntry();
  void OnSelchangeList(int row);

  QListView* m_lbStations;  // 1027
  CStationListModel* m_pModel;
  StationArea m_area;        // as read at the last rebuild
  bool m_bSelecting = false;  // a selection made by the program
};

}  // namespace nimbulon
