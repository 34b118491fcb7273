// Where the program finds what it ships and keeps what it makes, in the
// three layouts it meets: a folder of its own (the build tree), an install
// (bin/ beside share/nimbulon/ and the library folder), and a bare folder.

#include "core/app/program_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/app/install_dirs.h"
#include "core/framework/file_io.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "support/fake_platform.h"
#include "support/test_files.h"

namespace nimbulon::testing {
namespace {

namespace fs = std::filesystem;

// Builds each layout on request inside one temporary folder, so a test has just the folders it
// asks for. The builders return the program folder with a trailing slash, because the functions
// under test and the expectations append file names to it directly.
class ProgramFilesTest : public ::testing::Test {
 protected:
  // root/bin/ with root/share/nimbulon/samples/ and the library folder.
  std::string Installed() {
    // LibraryDir is made here because the tests put files there as if an installer had created it.
    fs::create_directories(m_dir.Path() / "inst/bin");
    fs::create_directories(LibraryDir());
    CopySamples(m_dir.Path() / "inst/share/nimbulon/samples");
    return m_dir.File("inst/bin") + "/";
  }
  // A build tree's bin/: the samples beside the program.
  std::string OwnFolder() {
    CopySamples(m_dir.Path() / "own/samples");
    return m_dir.File("own") + "/";
  }
  // Can be called repeatedly in one test: create_directories accepts a folder that already exists,
  // and the path returned is the same.
  std::string Bare() {
    fs::create_directories(m_dir.Path() / "bare");
    return m_dir.File("bare") + "/";
  }
  // The tests append file names to this result, so it has to end in a slash. It gets that from
  // kInstalledLibDir, and lexically_normal keeps a trailing separator while folding away any ".."
  // steps, which lets the text compare equal to the path the program returns.
  std::string LibraryDir() const {
    return (m_dir.Path() / "inst/bin" / kInstalledLibDir).lexically_normal().string();
  }
  // Gives the name only and creates nothing. Tests can therefore see whether the code makes the
  // folder itself when it first needs it.
  std::string UserData() const { return m_dir.File("home/.local/share/nimbulon") + "/"; }
  // Takes a full path, as the other helpers return, and turns it into one relative to the
  // temporary folder for m_dir.Write. The parent folders are made first.
  void Touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    m_dir.Write(fs::relative(path, m_dir.Path()).string(), "x");
  }

  CFakePlatform m_platform;
  CTempDir m_dir;

 private:
  // copy_file without options throws when the target exists, so Installed and OwnFolder can each
  // be called only once in a test; keep their result in a variable.
  static void CopySamples(const fs::path& to) {
    fs::create_directories(to);
    for (const char* name : {"airports.txt", "eastern-us.awx"}) {
      fs::copy_file(fs::path(NIMBULON_SAMPLES) / name, to / name);
    }
  }
};

// The files are added step by step, so each expectation shows which place wins at that moment:
// first no copy at all, then one in the install, then one beside the program as well.
TEST_F(ProgramFilesTest, ShippedFilesAreFoundBesideTheProgramFirstThenInTheInstall) {
  const std::string inst = Installed();
  const std::string root = m_dir.File("inst");
  // Nowhere: the usual place, for the message.
  EXPECT_EQ(FindProgramFile(inst, "BGLDEC.DLL"), inst + "BGLDEC.DLL");
  // One file goes to the library folder and the other to the shared data folder; the same lookup
  // has to find both.
  Touch(LibraryDir() + "BGLDEC.DLL");
  Touch(root + "/share/nimbulon/nb1.txt");
  EXPECT_EQ(FindProgramFile(inst, "BGLDEC.DLL"), LibraryDir() + "BGLDEC.DLL");
  EXPECT_EQ(FindProgramFile(inst, "nb1.txt"), root + "/share/nimbulon/nb1.txt");
  // Now nb1.txt exists twice, and the copy beside the program has to hide the installed one.
  Touch(inst + "nb1.txt");
  EXPECT_EQ(FindProgramFile(inst, "nb1.txt"), inst + "nb1.txt");

  EXPECT_EQ(InstalledDataDirectory(inst), root + "/share/nimbulon/");
  EXPECT_EQ(FindSamplesDirectory(inst), root + "/share/nimbulon/samples/");
  const std::string own = OwnFolder();
  // An empty string is the answer for "no such folder" here and for the bare folder below. Callers
  // have to test for it before appending a file name.
  EXPECT_EQ(InstalledDataDirectory(own), "");
  EXPECT_EQ(FindSamplesDirectory(own), own + "samples/");
  EXPECT_EQ(FindSamplesDirectory(Bare()), "");
}

TEST_F(ProgramFilesTest, WhereTheStationDatabaseIsReadAndWhereANewOneGoes) {
  const std::string inst = Installed();
  const std::string own = OwnFolder();
  const std::string data = UserData();
  struct Case {
    const char* what;
    std::string programDir;
    std::string userDataDir;
    bool writable;
    std::string expected;
  };
  // The flag tells whether the program folder can be written to. The install goes to the data
  // folder even when it is true, and the last row falls back to the program folder even when it is
  // false, since there is no other place to name.
  const Case cases[] = {
      {"a folder of its own keeps it beside the program", own, data, true, own + "stations.loc"},
      {"unless it cannot write there", own, data, false, data + "stations.loc"},
      {"an install never writes into its folders", inst, data, true, data + "stations.loc"},
      {"without a data folder only the program's is left", inst, "", false, inst + "stations.loc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NewStationsFile(c.programDir, c.userDataDir, c.writable), c.expected);
  }

  // Unlike NewStationsFile, which names a place for a file yet to be made, this reports only a
  // file that exists, and an empty string otherwise.
  EXPECT_EQ(FindStationsFile(inst, data), "");
  Touch(data + "stations.loc");
  EXPECT_EQ(FindStationsFile(inst, data), data + "stations.loc");
  // One beside the program (a portable install) comes first.
  Touch(inst + "stations.loc");
  EXPECT_EQ(FindStationsFile(inst, data), inst + "stations.loc");
  // An empty data folder means there is none, and the search still has to find the database beside
  // the program.
  EXPECT_EQ(FindStationsFile(inst, ""), inst + "stations.loc");
}

TEST_F(ProgramFilesTest, AFirstStartBuildsTheDatabaseFromTheBundledAirports) {
  const std::string inst = Installed();
  {
    // The inner scope ends the first document before the second start, so the second one has only
    // the file on disk to work from.
    CStationDoc stations(m_platform);
    // The program folder is passed as writable, yet the database lands in the data folder, by the
    // rule for installs tested above.
    OpenStartupStations(stations, inst, UserData(), true);
    EXPECT_EQ(stations.GetPathName(), UserData() + "stations.loc");
    EXPECT_EQ(stations.GetTitle(), "Weather Stations Database");
    // A lower bound instead of an exact count, so small edits of the bundled airport list do not
    // break the test.
    EXPECT_GT(stations.GetStations().GetCount(), 4000u);
    EXPECT_NE(stations.GetStations().Lookup("KCLE"), nullptr);
    // Saved, in a data folder made for it: nothing to ask on exit.
    EXPECT_FALSE(stations.IsModified());
    EXPECT_TRUE(FileExists(UserData() + "stations.loc"));
  }
  // The next start reads it, and the import does not run again.
  std::filesystem::remove(m_dir.File("inst/share/nimbulon/samples/airports.txt"));
  // With airports.txt removed, KCLE can only come from the saved stations.loc.
  CStationDoc again(m_platform);
  OpenStartupStations(again, inst, UserData(), true);
  EXPECT_NE(again.GetStations().Lookup("KCLE"), nullptr);
  EXPECT_TRUE(m_platform.messages.empty());
}

// Having nothing to import is a normal start: the document gets the path where a database would
// go, but no file is written and no message is shown. It also stays unmodified, so an empty
// database does not raise a question on exit.
TEST_F(ProgramFilesTest, WithoutSamplesTheDatabaseStartsEmptyAndUnsaved) {
  CStationDoc stations(m_platform);
  OpenStartupStations(stations, Bare(), UserData(), true);
  EXPECT_EQ(stations.GetPathName(), Bare() + "stations.loc");
  EXPECT_EQ(stations.GetStations().GetCount(), 0u);
  EXPECT_FALSE(stations.IsModified());
  EXPECT_FALSE(FileExists(Bare() + "stations.loc"));
  EXPECT_TRUE(m_platform.messages.empty());
}

TEST_F(ProgramFilesTest, ADatabaseThatCannotBeSavedIsReportedAndKeptForTheExit) {
  const std::string inst = Installed();
  // The data folder cannot be made: a file stands where it should be.
  m_dir.Write("home", "not a folder");
  // UserData lies below "home", which is now a plain file, so creating the folders fails and the
  // save with them. The import itself still succeeds.
  CStationDoc stations(m_platform);
  OpenStartupStations(stations, inst, UserData(), true);
  // ASSERT, because the next line reads messages[0], which must exist.
  ASSERT_EQ(m_platform.messages.size(), 1u);
  EXPECT_NE(m_platform.messages[0].text.find(UserData() + "stations.loc"), std::string::npos)
      << m_platform.messages[0].text;
  EXPECT_GT(stations.GetStations().GetCount(), 4000u);
  // The modified flag has to survive the failed save. It is what keeps the imported stations from
  // being dropped silently when the program closes.
  EXPECT_TRUE(stations.IsModified());
}

TEST_F(ProgramFilesTest, TheSampleWeatherSetIsMadeOnceInTheUsersDataFolder) {
  const std::string inst = Installed();
  CStationDoc stations(m_platform);
  // The station document is empty here, so the set is built from the sample reports without help
  // from a station database.
  const std::string path = MakeSampleWeatherSet(m_platform, stations, inst, UserData());
  ASSERT_EQ(path, UserData() + "eastern-us.wx");
  CNimbxDoc set(m_platform, stations);
  // Opening the file through a second document shows that a complete, readable set was written,
  // not just that a path came back.
  ASSERT_TRUE(set.OnOpenDocument(path));
  EXPECT_NE(set.GetReports().Lookup("KCLE"), nullptr);

  // A set already there is the user's: it stays as it is.
  m_dir.Write("home/.local/share/nimbulon/eastern-us.wx", Hex("00 00 00 00"));
  // The four zero bytes replace the set made above. If they are unchanged afterwards, the call
  // returned the path without writing the file again.
  EXPECT_EQ(MakeSampleWeatherSet(m_platform, stations, inst, UserData()), path);
  EXPECT_EQ(ReadAll(path), Hex("00 00 00 00"));

  // Two ways to get no set: a bare folder has no samples to build from, and an empty data folder
  // leaves nowhere to put the result. The first uses a fresh data folder, since the set already in
  // UserData would be returned otherwise. Neither case shows a message.
  EXPECT_EQ(MakeSampleWeatherSet(m_platform, stations, Bare(), m_dir.File("other") + "/"), "");
  EXPECT_EQ(MakeSampleWeatherSet(m_platform, stations, inst, ""), "");
  EXPECT_TRUE(m_platform.messages.empty());
}

}  // namespace
}  // namespace nimbulon::testing
