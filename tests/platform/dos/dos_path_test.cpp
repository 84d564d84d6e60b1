/*
 * Checks how a DOS path is turned into a host path and which state is reported for it, and how DOS
 * wildcards match names. The path tests resolve against a small real directory tree built before
 * each test, because the result takes its spelling from what is on disk.
 */
#include "platform/dos/dos_path.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/test_files.hpp"

namespace fs = std::filesystem;

namespace ov::dos {
namespace {

class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(directory_.path() / "Data" / "Sub");
    std::ofstream(directory_.path() / "Data" / "OvPerson.dt5") << "x";
    std::ofstream(directory_.path() / "Data" / "readme.TXT") << "x";
  }
  test::WorkingDirectory directory_;
};

TEST_F(DosPathTest, NamesMatchWithoutCaseAndDriveLettersDrop) {
  struct Row { const char* dos; PathState state; const char* host; };
  // Parts found on disk take the host's spelling and parts not found keep the caller's, so NOPE
  // stays upper case. A closing backslash demands a directory, which README.TXT is not.
  const Row rows[] = {
      {"DATA\\OVPERSON.DT5", PathState::Exists, "Data/OvPerson.dt5"},
      {"c:data\\ovperson.DT5", PathState::Exists, "Data/OvPerson.dt5"},
      {"data/Sub", PathState::Exists, "Data/Sub"},
      {"DATA\\SUB\\", PathState::Exists, "Data/Sub"},
      {"DATA\\NEW.TXT", PathState::MissingFile, "Data/NEW.TXT"},
      {"DATA\\NOPE\\X.TXT", PathState::MissingDirectory, "Data/NOPE/X.TXT"},
      {"DATA\\README.TXT\\X", PathState::MissingDirectory, "Data/readme.TXT/X"},
      {"DATA\\README.TXT\\", PathState::MissingDirectory, "Data/readme.TXT"},
  };
  for (const Row& r : rows) {
    const std::string dos(r.dos);
    const ResolvedPath got = ResolvePath(dos);
    EXPECT_EQ(got.state, r.state) << r.dos;
    EXPECT_EQ(got.host, fs::path(r.host)) << r.dos;
  }
  // The count of 25 is 17 for the path, one for the NUL and 7 for the rest.
  const std::string withNul("DATA\\OVPERSON.DT5\0garbage", 25);
  EXPECT_EQ(ResolvePath(withNul).host, fs::path("Data/OvPerson.dt5"));
  EXPECT_EQ(ResolvePath("").state, PathState::MissingFile);
}

TEST_F(DosPathTest, AbsolutePathsStartAtTheRoot) {
  const std::string dos = "C:" + (directory_.path() / "DATA" / "ovperson.dt5").string();
  const ResolvedPath got = ResolvePath(dos);
  EXPECT_EQ(got.state, PathState::Exists);
  EXPECT_EQ(got.host, directory_.path() / "Data" / "OvPerson.dt5");
}

TEST(DosPattern, WildcardsTheDosWay) {
  struct Row { const char* name; const char* pattern; bool match; };
  // Question marks just before the dot may match nothing, so MAR fits four of them; PERSON, with
  // six letters, does not.
  const Row rows[] = {
      {"OVPERSON.DT5", "*.DT5", true},  {"ovperson.dt5", "OV*.*", true}, {"OVMARR.DT5", "OV????.DT5", true},
      {"OVMAR.DT5", "OV????.DT5", true}, {"OVPERSON.DT5", "OV????.DT5", false}, {"A.TXT", "*.DT5", false},
      {"ABC", "A?C", true},              {"ABC", "A?", false},            {"README", "*", true},
  };
  for (const Row& r : rows) EXPECT_EQ(MatchesDosPattern(r.name, r.pattern), r.match) << r.name << " " << r.pattern;
}

}  // namespace
}  // namespace ov::dos
