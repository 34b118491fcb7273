/*
 * Checks the station database document: its file format, the record commands and the
 * nearest-station search. The document owns the stations in a keyed table, points to one of them
 * as the current station and is in browse, add or edit mode. Changes reach the views as hints, and
 * a recording view notes each hint with the mode at that moment, so the tests can check the order
 * of the two. A fake platform supplies the answers to questions and dialogs and keeps the messages
 * shown. Table order matters throughout, because files, searches and ties in distance follow it.
 */
#include "core/stations/station_doc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include "core/framework/archive.h"
#include "core/resources/string_ids.h"
#include "core/stations/search.h"
#include "core/weather/nimbx_doc.h"
#include "core/weather/weather_data.h"
#include "support/fake_platform.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;
using testing::CTempDir;
using testing::Hex;
using testing::ReadAll;
using testing::SearchAnswer;
using testing::ToHex;

// An empty name falls back to the ID, so tests that ignore names still get a filled record.
std::unique_ptr<CStationData> Station(const std::string& id, double lon = 0, double lat = 0,
                                      const std::string& name = "") {
  auto s = std::make_unique<CStationData>();
  s->m_strID = id;
  s->m_lType = kTypeAirport;
  s->m_strName = name.empty() ? id : name;
  s->m_dLongitude = lon;
  s->m_dLatitude = lat;
  return s;
}

// Each hint with the mode the document was in when it was sent.
class CRecordingView : public CView {
 public:
  // The cast relies on this view being attached to station documents only.
  void OnUpdate(int hint) override {
    events.emplace_back(hint, static_cast<CStationDoc*>(GetDocument())->GetMode());
  }
  // Returns the events and empties the list, so a test sees just what happened since the last
  // call.
  std::vector<std::pair<int, int>> Take() { return std::exchange(events, {}); }
  std::vector<std::pair<int, int>> events;
};

using Events = std::vector<std::pair<int, int>>;

std::vector<std::string> WalkOrder(const CStationTable& table) {
  std::vector<std::string> ids;
  for (auto item : table) ids.push_back(item.key);
  return ids;
}

// An archive made without bytes writes and one made from bytes reads; the same Serialize serves
// both directions here and in Load.
std::string Save(CStationDoc& doc) {
  CArchive ar;
  doc.Serialize(ar);
  return ar.TakeBytes();
}

void Load(CStationDoc& doc, const std::string& bytes) {
  CArchive ar(bytes);
  doc.Serialize(ar);
}

class StationDocTest : public ::testing::Test {
 protected:
  StationDocTest() { doc.AddView(&view); }
  // AddStation takes its pointer by reference and empties it on success, so it needs a named
  // variable.
  void Add(const std::string& id, double lon = 0, double lat = 0, const std::string& name = "") {
    auto s = Station(id, lon, lat, name);
    ASSERT_EQ(doc.AddStation(s), 0);
  }
  // Starts a mode and throws away the hints that doing so sent, leaving the list empty for the
  // step under test.
  void Begin(unsigned command) {
    ASSERT_EQ(doc.OnCommand(command), CommandResult::handled);
    view.Take();
  }

  // Must stay declared before doc, which is constructed from it; members are initialised in the
  // order of declaration.
  CFakePlatform platform;
  CStationDoc doc{platform};
  CRecordingView view;
};

// A count of 1, the key, the tag FFFF for a class not yet seen, schema 1, the class name with its
// length of 12, and then the record. The key is therefore stored twice, once for the table and
// once inside the record. Other tests change single bytes of this text by their position.
const std::string kOneStation =
    Hex("01 00 04 4B 53 45 41 FF FF 01 00 0C 00") + "CStationData" +
    Hex("04 4B 53 45 41 05 00 00 00 07 53 45 41 54 54 4C 45 00 00 00 00 00 98 BC C0 00 00 00 00 00 08 A6 40 AD 01 00 00");

// One station makes the comparison independent of table order. An empty database is just its
// count, two zero bytes.
TEST_F(StationDocTest, OneStationFileLoadsAndSavesByteForByte) {
  Load(doc, kOneStation);
  ASSERT_EQ(doc.GetStations().GetCount(), 1u);
  const CStationData* s = doc.GetStations().Lookup("KSEA");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_strID, "KSEA");
  EXPECT_EQ(s->m_lType, 5);
  EXPECT_EQ(s->m_strName, "SEATTLE");
  EXPECT_EQ(s->m_dLongitude, -7320.0);
  EXPECT_EQ(s->m_dLatitude, 2820.0);
  EXPECT_EQ(s->m_lAltitude, 429);
  EXPECT_EQ(ToHex(Save(doc)), ToHex(kOneStation));

  CStationDoc empty(platform);
  EXPECT_EQ(ToHex(Save(empty)), "00 00");
  Load(empty, Hex("00 00"));
  EXPECT_TRUE(empty.GetStations().IsEmpty());
}

TEST_F(StationDocTest, FileFollowsTheWalkOrderAndLaterRecordsReferToTheClass) {
  // KPDX bucket 0, KSEA and KJFK bucket 13, KLAX bucket 16.
  for (const char* id : {"KPDX", "KSEA", "KJFK", "KLAX"}) Add(id);
  const std::string bytes = Save(doc);

  CArchive in(bytes);
  ASSERT_EQ(in.ReadCount(), 4u);
  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) {
    order.push_back(in.ReadString());
    if (i == 0) {
      // The first record introduces the class with its schema and a name length of 12.
      EXPECT_EQ(in.ReadUInt16(), 0xFFFF);
      EXPECT_EQ(in.ReadUInt16(), 1);
      EXPECT_EQ(in.ReadUInt16(), 12);
      std::string name;
      for (int c = 0; c < 6; ++c) {
        // The archive reader is used in 16-bit steps, so the twelve characters come as six pairs
        // with the low byte first.
        const std::uint16_t two = in.ReadUInt16();
        name += static_cast<char>(two & 0xFF);
        name += static_cast<char>(two >> 8);
      }
      EXPECT_EQ(name, "CStationData");
    } else {
      // A later record names the class by reference: the high bit marks a class and the rest is
      // its index, 1.
      EXPECT_EQ(in.ReadUInt16(), 0x8001) << i;
    }
    CStationData record;
    record.Serialize(in);
    EXPECT_EQ(record.m_strID, order.back());
  }
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(order, (std::vector<std::string>{"KPDX", "KJFK", "KSEA", "KLAX"}));

  // Each key read goes to the front of its bucket: a reload reverses KSEA
  // and KJFK and keeps the others where they were.
  CStationDoc reloaded(platform);
  // Loading does not keep the order within a bucket, so saving a loaded file may write the same
  // stations in a different order.
  Load(reloaded, bytes);
  EXPECT_EQ(WalkOrder(reloaded.GetStations()), (std::vector<std::string>{"KPDX", "KSEA", "KJFK", "KLAX"}));
  const std::string saved = Save(reloaded);
  CArchive again(saved);
  again.ReadCount();
  EXPECT_EQ(again.ReadString(), "KPDX");
}

// Whatever the damage, the open must fail with one message and leave nothing half loaded: no
// stations and no current station. The same document is reused for the whole list, so a failed
// open must also leave it fit for the next.
TEST_F(StationDocTest, DamagedFilesGiveTheFormatMessageAndAnEmptyDatabase) {
  CTempDir dir;
  std::string otherClass = kOneStation;
  otherClass.replace(otherClass.find("CStationData"), 12, "CStationDatA");
  std::string schema2 = kOneStation;
  // Byte 9 is the low byte of the schema: two bytes of count, five of key and two of tag come
  // before it.
  schema2[9] = 2;
  const std::string cases[] = {
      kOneStation.substr(0, kOneStation.size() - 1),  // cut in the last field
      Hex("01"),                                      // cut in the count
      Hex("02 00") + kOneStation.substr(2),           // one record short
      otherClass,
      schema2,
      Hex("01 00 04 4B 53 45 41 00 00"),  // a key without a record
      Hex("01 00 04 4B 53 45 41 05 00"),  // a tag naming no earlier object
  };
  for (const std::string& bytes : cases) {
    const std::string path = dir.Write("stations.loc", bytes);
    EXPECT_FALSE(doc.OnOpenDocument(path)) << ToHex(bytes);
    EXPECT_TRUE(doc.GetStations().IsEmpty());
    EXPECT_EQ(doc.GetCurrentStation(), nullptr);
    const auto messages = platform.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Unexpected file format.");
  }
}

// The table key wins and is written into the record's ID. Otherwise the station would be filed
// under one ID and show another.
TEST_F(StationDocTest, AKeyUnlikeItsRecordsIdFilesTheRecordUnderTheKey) {
  std::string bytes = kOneStation;
  bytes[4] = 'X';  // key KXEA, record KSEA
  Load(doc, bytes);
  const CStationData* s = doc.GetStations().Lookup("KXEA");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_strID, "KXEA");
}

// OpenOrCreate returns false for a missing file, yet leaves a usable empty document with the path
// and title set. The path must be kept, since the later save relies on it to know where to create
// the file.
TEST_F(StationDocTest, StartUpCreatesAnEmptyDatabaseUnderThePathWhenTheFileIsMissing) {
  CTempDir dir;
  const std::string path = dir.File("stations.loc");
  EXPECT_FALSE(doc.OpenOrCreate(path));
  EXPECT_EQ(platform.TakeMessages().size(), 1u);  // the open's own message
  EXPECT_TRUE(doc.GetStations().IsEmpty());
  EXPECT_EQ(doc.GetPathName(), path);
  EXPECT_EQ(doc.GetTitle(), "Weather Stations Database");
  EXPECT_FALSE(doc.WantsRecentFileEntry());
  EXPECT_FALSE(doc.IsModified());

  // The first save creates the file there; it then opens.
  Add("KSEA");
  EXPECT_TRUE(doc.DoFileSave());
  CStationDoc next(platform);
  EXPECT_TRUE(next.OpenOrCreate(path));
  EXPECT_NE(next.GetStations().Lookup("KSEA"), nullptr);
  EXPECT_EQ(next.GetTitle(), "Weather Stations Database");
  EXPECT_TRUE(platform.TakeMessages().empty());
}

// The second argument asks for an entry in the recent file list; the document refuses it but still
// takes the path.
TEST_F(StationDocTest, PathNeverEntersTheRecentFileList) {
  doc.SetPathName("/tmp/stations.loc", true);
  EXPECT_FALSE(doc.WantsRecentFileEntry());
  EXPECT_EQ(doc.GetPathName(), "/tmp/stations.loc");
}

// The modified flag may be cleared only once the file is written, or the unsaved stations could be
// lost without a question.
TEST_F(StationDocTest, FailedSaveKeepsTheDatabaseModified) {
  CTempDir dir;
  Add("KSEA");
  // The directory does not exist, so the file cannot be created.
  const std::string path = (dir.Path() / "missing" / "stations.loc").string();
  EXPECT_FALSE(doc.OnSaveDocument(path));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(platform.TakeMessages().size(), 1u);

  const std::string good = dir.File("stations.loc");
  EXPECT_TRUE(doc.OnSaveDocument(good));
  EXPECT_FALSE(doc.IsModified());
  CStationDoc loaded(platform);
  EXPECT_TRUE(loaded.OnOpenDocument(good));
  // With one station the order cannot change on loading, so saving the loaded copy must give the
  // same bytes as the file.
  EXPECT_EQ(ToHex(ReadAll(good)), ToHex(Save(loaded)));
}

// A station can be filed under the empty ID, but selecting it still fails. A failed selection
// returns 1, clears the current station and sends the hint all the same, so that the views stop
// showing the old record.
TEST_F(StationDocTest, SelectStationFindsOnlyKnownNonEmptyIds) {
  Add("");
  Add("KSEA");
  view.Take();
  struct Case {
    const char* id;
    int result;
    bool current;
  };
  for (const Case& c : {Case{"KSEA", 0, true}, Case{"", 1, false}, Case{"KXXX", 1, false}, Case{"ksea", 1, false}}) {
    EXPECT_EQ(doc.SelectStation(c.id), c.result) << c.id;
    EXPECT_EQ(doc.GetCurrentStation(), c.current ? doc.GetStations().Lookup(c.id) : nullptr) << c.id;
    EXPECT_EQ(view.Take(), (Events{{HINT_STATION_SHOW, kStationModeBrowse}})) << c.id;
  }
  EXPECT_TRUE(doc.IsModified());  // from the adds only
}

// In these three cases the mode is back to browse before the hint goes out, as the recorded pairs
// show. A view that redraws on the hint would otherwise still find the document in add or edit
// mode.
TEST_F(StationDocTest, ShowingAStationFromElsewhereEndsAddAndEditMode) {
  Add("KSEA");
  doc.SelectStation("KSEA");
  Begin(ID_RECORD_EDIT);
  // Selecting the station that is already current is enough to leave edit mode.
  EXPECT_EQ(doc.SelectStation("KSEA"), 0);
  EXPECT_EQ(view.Take(), (Events{{HINT_STATION_SHOW, kStationModeBrowse}}));
  EXPECT_TRUE(doc.IsCommandEnabled(ID_RECORD_EDIT));

  Begin(ID_RECORD_ADD);
  doc.SendAreaChanged();
  EXPECT_EQ(view.Take(), (Events{{HINT_STATION_AREA, kStationModeBrowse}}));
  EXPECT_TRUE(doc.IsCommandEnabled(ID_RECORD_ADD));

  Begin(ID_RECORD_ADD);
  platform.searchAnswers.push_back(SearchAnswer{true, "KSEA", kSearchInId});
  doc.OnCommand(ID_STATIONS_FIND);
  EXPECT_EQ(view.Take(), (Events{{HINT_STATION_SHOW, kStationModeBrowse}}));
  EXPECT_EQ(doc.GetMode(), kStationModeBrowse);
}

// Ownership passes to the document only on success, which the emptied pointer shows. On a
// duplicate the result is 1, and the caller keeps its record and must dispose of it.
TEST_F(StationDocTest, AddStationStoresNewIdsAndLeavesKnownOnesWithTheCaller) {
  auto first = Station("KSEA", -7338.5, 2846.97);
  EXPECT_EQ(doc.AddStation(first), 0);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(doc.GetStations().Lookup("KSEA")->m_dLatitude, 2846.97);
  // Adding does not select the new station.
  EXPECT_EQ(doc.GetCurrentStation(), nullptr);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.Take(), (Events{{HINT_STATION_LIST, kStationModeBrowse}, {HINT_STATION_SHOW, kStationModeBrowse}}));

  doc.SetModifiedFlag(false);
  Begin(ID_RECORD_ADD);
  auto again = Station("KSEA", 1, 1);
  EXPECT_EQ(doc.AddStation(again), 1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->m_dLongitude, 1.0);
  EXPECT_EQ(doc.GetStations().Lookup("KSEA")->m_dLatitude, 2846.97);
  // A refused record still ends add mode, though it sends no hint and leaves the database
  // unmodified.
  EXPECT_EQ(doc.GetMode(), kStationModeBrowse);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(view.Take().empty());
}

// The edited record is the very object the table owns, so storing it as if it were new could free
// it or give it two owners. The pointer must therefore stay valid, and stay current, through both
// changes.
TEST_F(StationDocTest, ChangeStationKeepsOneOwnerOfTheEditedRecord) {
  Add("KSEA");
  Add("KBFI");
  doc.SelectStation("KSEA");
  doc.SetModifiedFlag(false);
  Begin(ID_RECORD_EDIT);

  CStationData* current = doc.GetCurrentStation();
  current->m_strName = "SEATTLE";
  EXPECT_EQ(doc.ChangeStation(current), 0);
  EXPECT_EQ(doc.GetStations().Lookup("KSEA"), current);
  EXPECT_EQ(doc.GetCurrentStation(), current);
  EXPECT_EQ(doc.GetStations().GetCount(), 2u);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.Take(), (Events{{HINT_STATION_SHOW, kStationModeBrowse}, {HINT_STATION_SHOW, kStationModeBrowse}}));

  // An ID changed in place moves the record to its new key, replacing
  // whatever was filed there.
  current->m_strID = "KBFI";
  // KSEA's record now sits under KBFI and the old KBFI record is gone, so two stations become one.
  EXPECT_EQ(doc.ChangeStation(current), 0);
  EXPECT_EQ(doc.GetStations().GetCount(), 1u);
  EXPECT_EQ(doc.GetStations().Lookup("KSEA"), nullptr);
  EXPECT_EQ(doc.GetStations().Lookup("KBFI"), current);
  EXPECT_EQ(doc.GetStations().Lookup("KBFI")->m_strName, "SEATTLE");

  // A record the table does not hold is stored as a copy.
  CStationData outside = *Station("KPDX");
  EXPECT_EQ(doc.ChangeStation(&outside), 0);
  ASSERT_NE(doc.GetCurrentStation(), nullptr);
  EXPECT_NE(doc.GetCurrentStation(), &outside);
  EXPECT_EQ(doc.GetCurrentStation()->m_strID, "KPDX");
}

// With no current station the deletion returns 1 and changes nothing. Otherwise the current
// pointer has to be cleared along with the record, because it would point to freed memory when the
// hints make the views read it.
TEST_F(StationDocTest, DeletingClearsTheCurrentStationAndMarksTheDatabase) {
  EXPECT_EQ(doc.DeleteCurrentStation(), 1);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(view.Take().empty());

  Add("KSEA");
  Add("KPDX");
  doc.SelectStation("KSEA");
  doc.SetModifiedFlag(false);
  view.Take();
  EXPECT_EQ(doc.DeleteCurrentStation(), 0);
  EXPECT_EQ(doc.GetStations().Lookup("KSEA"), nullptr);
  EXPECT_EQ(doc.GetCurrentStation(), nullptr);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.Take(), (Events{{HINT_STATION_LIST, kStationModeBrowse}, {HINT_STATION_SHOW, kStationModeBrowse}}));

  doc.SelectStation("KPDX");
  EXPECT_EQ(doc.DeleteAllStations(), 0);
  EXPECT_TRUE(doc.GetStations().IsEmpty());
  EXPECT_EQ(doc.GetCurrentStation(), nullptr);
  doc.SetModifiedFlag(false);
  view.Take();
  // Deleting from an empty table still counts as a change and sends both hints.
  EXPECT_EQ(doc.DeleteAllStations(), 0);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.Take(), (Events{{HINT_STATION_LIST, kStationModeBrowse}, {HINT_STATION_SHOW, kStationModeBrowse}}));
}

// Here the hint goes out first, while the mode is still add, and the return to browse follows.
// This is the reverse of SelectStation.
TEST_F(StationDocTest, CancelShowsTheStationThenReturnsToBrowse) {
  Begin(ID_RECORD_ADD);
  EXPECT_EQ(doc.CancelEdit(), 0);
  EXPECT_EQ(view.Take(), (Events{{HINT_STATION_SHOW, kStationModeAdd}}));
  EXPECT_EQ(doc.GetMode(), kStationModeBrowse);
}

// Add needs browse mode, edit and delete need a current station as well, and find needs a table
// with something in it. Delete-all and import are enabled in the states tried here. HandlesCommand
// is a separate question: it stays true for a command that is disabled at the moment.
TEST_F(StationDocTest, CommandEnablingFollowsModeCurrentStationAndTable) {
  for (unsigned id : {ID_RECORD_ADD, ID_RECORD_EDIT, ID_RECORD_DELETE, ID_STATIONS_DELETE_ALL, ID_STATIONS_FIND,
                      ID_STATIONS_IMPORT}) {
    EXPECT_TRUE(doc.HandlesCommand(id)) << id;
  }
  EXPECT_FALSE(doc.HandlesCommand(ID_WEATHER_FIND));
  EXPECT_FALSE(doc.HandlesCommand(ID_FILE_SAVE));
  EXPECT_EQ(doc.OnCommand(ID_WEATHER_FIND), CommandResult::notHandled);

  struct Case {
    const char* state;
    bool add, edit, del, find;
  };
  // Takes the fixture's document as it stands, so the calls below depend on the steps between
  // them.
  auto check = [&](const Case& c) {
    EXPECT_EQ(doc.IsCommandEnabled(ID_RECORD_ADD), c.add) << c.state;
    EXPECT_EQ(doc.IsCommandEnabled(ID_RECORD_EDIT), c.edit) << c.state;
    EXPECT_EQ(doc.IsCommandEnabled(ID_RECORD_DELETE), c.del) << c.state;
    EXPECT_EQ(doc.IsCommandEnabled(ID_STATIONS_FIND), c.find) << c.state;
    EXPECT_TRUE(doc.IsCommandEnabled(ID_STATIONS_DELETE_ALL)) << c.state;
    EXPECT_TRUE(doc.IsCommandEnabled(ID_STATIONS_IMPORT)) << c.state;
  };
  check({"empty", true, false, false, false});
  Add("KSEA");
  check({"no current", true, false, false, true});
  doc.SelectStation("KSEA");
  check({"current", true, true, true, true});
  doc.OnCommand(ID_RECORD_EDIT);
  check({"edit", false, false, false, true});
  doc.CancelEdit();
  doc.OnCommand(ID_RECORD_ADD);
  check({"add", false, false, false, true});
}

// The views are told while the mode is still browse, and only then does the document switch. A
// view that handles these hints cannot rely on GetMode to see the new mode.
TEST_F(StationDocTest, AddAndEditSendTheirHintBeforeTheModeChanges) {
  Add("KSEA");
  doc.SelectStation("KSEA");
  view.Take();
  doc.OnCommand(ID_RECORD_ADD);
  EXPECT_EQ(view.Take(), (Events{{HINT_STATION_ADD, kStationModeBrowse}}));
  EXPECT_EQ(doc.GetMode(), kStationModeAdd);
  doc.CancelEdit();
  view.Take();
  doc.OnCommand(ID_RECORD_EDIT);
  EXPECT_EQ(view.Take(), (Events{{HINT_STATION_EDIT, kStationModeBrowse}}));
  EXPECT_EQ(doc.GetMode(), kStationModeEdit);

  // Disabled now: nothing happens.
  for (unsigned id : {ID_RECORD_ADD, ID_RECORD_EDIT, ID_RECORD_DELETE}) {
    EXPECT_EQ(doc.OnCommand(id), CommandResult::handled);
  }
  EXPECT_TRUE(view.Take().empty());
  EXPECT_TRUE(platform.TakeMessages().empty());
  EXPECT_EQ(doc.GetMode(), kStationModeEdit);
}

// Each question takes the next queued answer. Answering no must leave the table untouched and send
// no hints.
TEST_F(StationDocTest, DeleteCommandsAskFirst) {
  Add("KSEA");
  Add("KPDX");
  doc.SelectStation("KSEA");
  view.Take();

  platform.answers = {MsgAnswer::no};
  doc.OnCommand(ID_RECORD_DELETE);
  auto messages = platform.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Are you sure you want to delete KSEA ?");
  EXPECT_EQ(messages[0].icon, MsgIcon::question);
  EXPECT_EQ(messages[0].buttons, MsgButtons::yesNo);
  EXPECT_NE(doc.GetStations().Lookup("KSEA"), nullptr);
  EXPECT_TRUE(view.Take().empty());

  platform.answers = {MsgAnswer::yes};
  doc.OnCommand(ID_RECORD_DELETE);
  EXPECT_EQ(doc.GetStations().Lookup("KSEA"), nullptr);
  EXPECT_EQ(view.Take(), (Events{{HINT_STATION_LIST, kStationModeBrowse}, {HINT_STATION_SHOW, kStationModeBrowse}}));

  // The no goes to the first delete-all below and the yes to the second.
  platform.answers = {MsgAnswer::no, MsgAnswer::yes};
  doc.OnCommand(ID_STATIONS_DELETE_ALL);
  messages = platform.TakeMessages();
  // Two messages, because the question for the deletion answered with yes above had not been taken
  // yet; the delete-all question is the second.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, "Are you sure you want to delete all the stations ?");
  EXPECT_EQ(messages[1].icon, MsgIcon::question);
  EXPECT_EQ(messages[1].buttons, MsgButtons::yesNo);
  EXPECT_EQ(doc.GetStations().GetCount(), 1u);
  doc.OnCommand(ID_STATIONS_DELETE_ALL);
  EXPECT_TRUE(doc.GetStations().IsEmpty());
  EXPECT_EQ(platform.unanswered, 0);
}

// A cancelled dialog and a failed search differ: cancelling leaves the current station alone and
// sends nothing, while a miss clears it, sends the hint and shows one message.
TEST_F(StationDocTest, FindMakesTheResultCurrentOrNone) {
  Add("KSEA", 0, 0, "Seattle-Tacoma Intl");
  Add("KPDX", 0, 0, "Portland Intl");
  doc.SelectStation("KPDX");
  view.Take();

  platform.searchAnswers.push_back(SearchAnswer{true, "SEAT", kSearchInName});
  doc.OnCommand(ID_STATIONS_FIND);
  ASSERT_NE(doc.GetCurrentStation(), nullptr);
  EXPECT_EQ(doc.GetCurrentStation()->m_strID, "KSEA");
  EXPECT_EQ(view.Take(), (Events{{HINT_STATION_SHOW, kStationModeBrowse}}));

  platform.searchAnswers.push_back(SearchAnswer{false, "", 0});
  doc.OnCommand(ID_STATIONS_FIND);
  EXPECT_EQ(doc.GetCurrentStation()->m_strID, "KSEA");
  EXPECT_TRUE(view.Take().empty());
  EXPECT_TRUE(platform.TakeMessages().empty());

  platform.searchAnswers.push_back(SearchAnswer{true, "KLAX", kSearchInId});
  doc.OnCommand(ID_STATIONS_FIND);
  EXPECT_EQ(doc.GetCurrentStation(), nullptr);
  EXPECT_EQ(view.Take(), (Events{{HINT_STATION_SHOW, kStationModeBrowse}}));
  EXPECT_EQ(platform.TakeMessages().size(), 1u);
}

// Distances are great-circle minutes cut to whole numbers. The last row differs by exactly 10
// minutes and must not drop to 9 through floating-point error, while the first, 49.9997, must stay
// at 49. Any allowance for such error thus has to be smaller than 0.0003.
TEST(StationDistance, GreatCircleMinutesTruncated) {
  struct Case {
    double fromLon, fromLat, lon, lat;
    std::int32_t minutes;
  };
  const Case cases[] = {
      {0, 0, 30, 40, 49},                  // 49.9997 on the sphere
      {0, 0, 0, 0, 0},                     //
      {179 * 60, 0, -179 * 60, 0, 120},    // across the date line
      {-179 * 60, 0, 179 * 60, 0, 120},    //
      {0, 3600, 100, 3600, 49},            // 100' of longitude at 60N are 50' less a little
      {0, 0, 0, 5400, 5400},               // equator to pole
      {0, -5400, 0, 5400, 10800},          // pole to pole
      {0, 0, 10800, 0, 10800},             // half way round
      {-7338.5, 2846.97, -7338.5, 2856.97, 10},
  };
  for (const Case& c : cases) {
    CStationData s = *Station("X", c.lon, c.lat);
    EXPECT_EQ(CStationDoc::StationDistance(c.fromLon, c.fromLat, s), c.minutes)
        << c.fromLon << "," << c.fromLat << " -> " << c.lon << "," << c.lat;
  }
  CStationData nowhere = *Station("X", std::nan(""), 0);
  // A position that is not a number gives a distance above 999999, the value a search starts from,
  // so such a station cannot be chosen.
  EXPECT_GT(CStationDoc::StationDistance(0, 0, nowhere), 999999);
}

// Distances are compared in whole minutes and only a smaller one replaces the best so far, so ties
// go to the station walked first.
TEST_F(StationDocTest, NearestStationCountsOnlyStationsWithAReport) {
  CKeyedMap<CSAData> reports;
  std::string id = "stale";
  Add("KSEA", 0, 10.2);
  Add("KJFK", 0, -10.9);  // same bucket, so KJFK comes first in the walk
  Add("KPDX", 0, 1);
  ASSERT_EQ(WalkOrder(doc.GetStations()), (std::vector<std::string>{"KPDX", "KJFK", "KSEA"}));
  EXPECT_FALSE(doc.FindNearestStation(0, 0, id, reports));
  // The old content is cleared even though nothing was found.
  EXPECT_EQ(id, "");

  reports.SetAt("KSEA", std::make_unique<CSAData>());
  reports.SetAt("KJFK", std::make_unique<CSAData>());
  EXPECT_TRUE(doc.FindNearestStation(0, 0, id, reports));
  EXPECT_EQ(id, "KJFK");  // 10.9 and 10.2 both count as 10; first in walk order wins

  reports.SetAt("KPDX", std::make_unique<CSAData>());
  // KPDX was the nearest from the start, at 1 minute, but counts only now that it has a report.
  EXPECT_TRUE(doc.FindNearestStation(0, 0, id, reports));
  EXPECT_EQ(id, "KPDX");
}

// The search skips stations that cannot be nearer than the best so far:
// against the whole walk over many stations it finds the same, ties in
// whole minutes, stations with no report, latitudes past the poles and
// positions that are not numbers included.
TEST_F(StationDocTest, NearestStationIsTheWholeWalksFirstNearest) {
  // The fixed seed lets a failing run be repeated.
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> lon(-10800, 10800), lat(-5400, 5400), near(-30, 30);
  CKeyedMap<CSAData> reports;
  for (int i = 0; i < 3000; ++i) {
    const std::string id = testing::Numbered("S", i);
    // Every third station lies within 30 minutes of (-7300, 2800), so ties in whole minutes are
    // frequent around the first point; the others are spread over the globe.
    double la = i % 3 == 0 ? 2800 + near(rng) : lat(rng);
    // Even and odd indexes go past the south and the north pole: 0 gives -5401 and 97 gives 5498.
    if (i % 97 == 0) la = (i % 2 ? 1 : -1) * (5400 + 1 + i % 3000);  // past a pole
    // Station 500 does get a report, since 500 % 4 is 0, so it can lose only on its distance.
    if (i == 500) la = std::nan("");
    Add(id, i % 3 == 0 ? -7300 + near(rng) : lon(rng), la);
    // One station in four has no report.
    if (i % 4 != 1) reports.SetAt(id, std::make_unique<CSAData>());
  }
  // Past the north pole and on the far side of the globe, which the
  // distance takes as right at the first point, far off in latitude.
  Add("PAST", -7300 + 10800, 10800 - 2800);
  reports.SetAt("PAST", std::make_unique<CSAData>());
  // The fourth point is itself past the pole, and the last is exactly on it.
  const std::pair<double, double> points[] = {{-7300, 2800}, {0, 0}, {10000, -5000}, {-7300, 9000}, {0, 5400}};
  for (const auto& [plon, plat] : points) {
    std::string expected;
    std::int32_t best = 999999;
    for (auto item : doc.GetStations()) {
      const std::int32_t d = CStationDoc::StationDistance(plon, plat, *item.value);
      // The strict comparison keeps the first of equal stations, the rule the real search has to
      // share.
      if (d < best && reports.Contains(item.key)) {
        best = d;
        expected = item.key;
      }
    }
    std::string id;
    EXPECT_TRUE(doc.FindNearestStation(plon, plat, id, reports));
    EXPECT_EQ(id, expected) << plon << "," << plat;
  }
}

// This form of the search takes the reports from a weather document. KSEA lies exactly at the
// point but has no report, so the more distant KPDX is found.
TEST_F(StationDocTest, NearestStationOfAWeatherSet) {
  Add("KSEA", -7338.5, 2846.97);
  Add("KPDX", -7355.87, 2735.32);
  CNimbxDoc weather(platform, doc);
  std::string id;
  EXPECT_FALSE(doc.FindNearestStation(-7338.5, 2846.97, id, weather));
  auto report = std::make_unique<CSAData>();
  report->m_strStation = "KPDX";
  ASSERT_EQ(weather.AddReport(report), 0);
  EXPECT_TRUE(doc.FindNearestStation(-7338.5, 2846.97, id, weather));
  EXPECT_EQ(id, "KPDX");
}

// A station import that runs out of memory partway keeps the stations
// stored before it and shows the one message.
TEST_F(StationDocTest, AnImportThatRunsOutOfMemoryKeepsWhatItStored) {
  CTempDir dir;
  platform.openChoices.push_back(dir.Write("three.txt",
                                           "KSEA,5,US,SEATTLE TACOMA INTL,N0472697,W1221850,x,429,Seattle\r\n"
                                           "KJFK,5,US,JOHN F KENNEDY INTL,N0403823,W0734644,x,13,New York\r\n"
                                           "KBOS,5,US,GENERAL EDWARD LAWRENCE LOGAN,N0422152,W0710019,x,20,Boston\r\n"));
  // The progress callback is the way to fail in the middle of the import: the first value above 40
  // comes when KSEA is stored and KJFK is not.
  platform.onProgress = [this](int percent) {
    if (percent > 40) {
      // Removes the callback before throwing, so the failure happens once and later progress calls
      // pass.
      platform.onProgress = nullptr;
      throw std::bad_alloc();
    }
  };
  EXPECT_EQ(doc.OnCommand(ID_STATIONS_IMPORT), CommandResult::handled);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "Out of memory.");
  // The wait cursor has to be released on the way out of the exception as well as on the normal
  // path.
  EXPECT_EQ(platform.waitCursorDepth, 0);
  EXPECT_EQ(WalkOrder(doc.GetStations()), std::vector<std::string>{"KSEA"});
  // The station that was kept is unsaved work, so the document has to be marked as modified
  // despite the failure.
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetCurrentStation(), nullptr);
}

}  // namespace
}  // namespace nimbulon
