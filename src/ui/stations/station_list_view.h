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

#include <cstdint>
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
  // One entry's place in the texts: "ID\tname", Windows-1252.
  struct Entry {
    std::size_t offset;
    std::size_t length;
    std::size_t idLength;  // the ID is the text's first idLength bytes
    // The text's first eight bytes without regard to case, the first one
    // highest: most comparisons of the sort end here.
    std::uint64_t prefix;
  };
  // The entries of a rebuild, their texts in one buffer: a list of the
  // whole world takes no allocation of its own per station.
  struct Entries {
    void Add(std::string_view id, std::string_view name);
    std::string texts;
    std::vector<Entry> list;
  };

  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // Qt::DisplayRole the entry's text, Qt::UserRole its ID.
  QVariant data(const QModelIndex& index, int role) const override;

  // Sorts the entries and shows them.
  void Reset(Entries entries);
  std::string_view Text(int row) const { return TextOf(m_entries[static_cast<std::size_t>(row)]); }
  std::string_view Id(int row) const { return Text(row).substr(0, m_entries[static_cast<std::size_t>(row)].idLength); }
  // The entry whose ID is exactly this one, -1 when none.
  int RowOf(std::string_view id) const;
  // The entry to select for a station: its own, else the first that
  // begins with its ID; -1 when none does.
  int RowToSelect(std::string_view id) const;
  // Adds an entry in its sorted place; returns its row.
  int Insert(std::string_view id, std::string_view name);
  void Remove(int row);

 private:
  std::string_view TextOf(const Entry& e) const { return std::string_view(m_texts).substr(e.offset, e.length); }
  bool Less(const Entry& a, const Entry& b) const;
  // The first entry not below the text without regard to case.
  std::vector<Entry>::const_iterator LowerBound(std::string_view text) const;

  std::string m_texts;  // removed entries leave their text until the next rebuild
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
