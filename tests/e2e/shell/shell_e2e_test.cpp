// The shell as a process: the probe program runs over a key script in a fresh directory, with a
// PATH of the test's choosing, and the test looks at its exit status, its output and what the
// program it handed over to has done.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_process.hpp"
#include "tests/support/test_support.hpp"

namespace fs = std::filesystem;

namespace ov {
namespace {

using test::ProcessResult;
using test::RunProcess;

constexpr std::string_view FAMILY = R"({
  "persons": [
    {"personNumber": 1, "nameSearchCode": "BERG ANNA ", "fullName": "Anna Berg", "sex": "F"},
    {"personNumber": 2, "nameSearchCode": "BERG JOHN ", "fullName": "John Berg", "sex": "M"}
  ]
})";

// Writes a stand-in for the main program: it notes in the working directory that it ran and
// says so on standard output.
void WriteMainProgram(const fs::path& path) {
  test::WriteFile(path, "#!/bin/sh\necho \"ran with $# arguments\" > HANDED_OVER\necho \"main program started\"\n");
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// A working directory with a program's message file, an option file for the printer and the
// family, plus an empty folder for PATH.
struct ProbeRun {
  explicit ProbeRun(const std::string& messageFile) {
    test::CopyMessageFile(directory.path(), messageFile);
    test::WriteOptionFile(directory.path() / "OVOPTION.DT5", {"outputDestination=P", "printerPort=1"});
    test::WriteDatabase(directory.path(), FAMILY);
    fs::create_directory(pathFolder());
  }
  fs::path pathFolder() const { return directory.path() / "path"; }
  bool HandedOver() const { return fs::exists(directory.path() / "HANDED_OVER"); }

  test::WorkingDirectory directory;
};

TEST(ShellProcess, EveryProgramHandsOverToTheMainProgramOnPath) {
  struct Case {
    const char* program;
    const char* messageFile;
    const char* mainProgramName;  // as written on PATH
  };
  const Case cases[] = {
      {"FORBEAR5", "LANGUAGE.OVA", "do5vere"}, {"SHEETS5", "VAZIRURI.RIZ", "DO5VERE"},
      {"BRANCH5", "LANGUAGE.OVT", "do5vere"},  {"ROSTER5", "LANGUAGE.OVC", "DO5VERE"},
      {"OVNEW", "LANGUAGE.OVN", "do5vere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ProbeRun run(c.messageFile);
    WriteMainProgram(run.pathFolder() / c.mainProgramName);
    // OVNEW's probe goes back to the main program after its report; the others leave at the end
    // prompt with Enter. The last screen is written when the run ends, before the hand-over.
    const std::string script = std::string("Anna Berg{Enter}{Enter}") +
                               (std::string(c.program) == "OVNEW" ? "" : "{Enter}") + "{Screen}";
    const ProcessResult result = RunProcess(OV_SHELL_PROBE, {c.program}, run.directory.path(), script,
                                            run.pathFolder().string());
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_EQ(test::ReadFile(run.directory.path() / "LPT1.PRN"), "Anna Berg\r\n");
    ASSERT_TRUE(run.HandedOver()) << result.out << result.err;
    EXPECT_EQ(test::ReadFile(run.directory.path() / "HANDED_OVER"), "ran with 0 arguments\n");
    // The screen came out before the main program's own output.
    const size_t screen = result.out.find("--- screen 1");
    const size_t started = result.out.find("main program started\n");
    ASSERT_NE(screen, std::string::npos) << result.out;
    ASSERT_NE(started, std::string::npos) << result.out;
    EXPECT_LT(screen, started);
    EXPECT_TRUE(result.out.find("Returning to the main program ...") < started) << result.out;
  }
}

TEST(ShellProcess, MainProgramBesideTheRunningProgramComesFirst) {
  ProbeRun run("LANGUAGE.OVA");
  const fs::path own = run.directory.path() / "bin";
  fs::create_directory(own);
  fs::copy_file(OV_SHELL_PROBE, own / "ov_shell_probe");
  fs::permissions(own / "ov_shell_probe", fs::perms::owner_all);
  WriteMainProgram(own / "DO5VERE");
  // The one on PATH would fail the run.
  test::WriteFile(run.pathFolder() / "do5vere", "#!/bin/sh\nexit 9\n");
  fs::permissions(run.pathFolder() / "do5vere", fs::perms::owner_all);
  const ProcessResult result = RunProcess(own / "ov_shell_probe", {"FORBEAR5"}, run.directory.path(),
                                          "Anna Berg{Enter}{Enter}{Enter}", run.pathFolder().string());
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_TRUE(run.HandedOver());
}

TEST(ShellProcess, EndsWithoutAHandOver) {
  struct Case {
    const char* name;
    bool withMessageFile;
    const char* script;
    int exitStatus;
  };
  const Case cases[] = {
      // No main program anywhere: the program simply ends.
      {"main program missing", true, "Anna Berg{Enter}{Enter}{Enter}", 0},
      {"stop", true, "Anna Berg{Enter}{Enter}S{Enter}", 0},
      {"message file missing", false, "{Enter}", 1},
      {"script used up at the end prompt", true, "Anna Berg{Enter}{Enter}", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeRun run("LANGUAGE.OVA");
    if (!c.withMessageFile) fs::remove(run.directory.path() / "LANGUAGE.OVA");
    // Only for the stop: a main program that must not be started.
    if (std::string(c.name) == "stop") WriteMainProgram(run.pathFolder() / "do5vere");
    const std::string before = test::ReadFile(run.directory.path() / "OVOPTION.DT5");
    const ProcessResult result =
        RunProcess(OV_SHELL_PROBE, {"FORBEAR5"}, run.directory.path(), c.script, run.pathFolder().string());
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.out << result.err;
    EXPECT_FALSE(run.HandedOver());
    if (std::string(c.name) == "stop") {
      EXPECT_EQ(test::ReadFile(run.directory.path() / "OVOPTION.DT5").at(1975), ' ');
    } else {
      EXPECT_EQ(test::ReadFile(run.directory.path() / "OVOPTION.DT5"), before);
    }
  }
}

}  // namespace
}  // namespace ov
