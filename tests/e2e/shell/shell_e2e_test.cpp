// The shell as a process: the probe program runs over a key script in a fresh directory, with a
// PATH of the test's choosing, and the test looks at its exit status, its output and what the
// program it handed over to has done.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.hpp"

namespace fs = std::filesystem;

extern char** environ;

namespace ov {
namespace {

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

struct ProcessResult {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

// Runs `program` with one argument in `directory`, the key script on standard input and PATH
// set to `pathVariable`.
ProcessResult RunProcess(const fs::path& program, const std::string& argument, const fs::path& directory,
                         const std::string& script, const std::string& pathVariable) {
  test::WriteFile(directory / "keys.txt", script);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    if (std::string_view(*entry).starts_with("PATH=")) continue;
    environment.emplace_back(*entry);
  }
  environment.push_back("PATH=" + pathVariable);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string programText = program.string();
  std::string argumentText = argument;
  std::vector<char*> argv{programText.data(), argumentText.data(), nullptr};
  const std::string in = (directory / "keys.txt").string();
  const std::string out = (directory / "stdout.txt").string();
  const std::string err = (directory / "stderr.txt").string();

  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    const int input = ::open(in.c_str(), O_RDONLY);
    const int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || output < 0 || errors < 0) ::_exit(126);
    ::dup2(input, 0);
    ::dup2(output, 1);
    ::dup2(errors, 2);
    ::execve(programText.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ProcessResult result;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  result.out = test::ReadFile(out);
  result.err = test::ReadFile(err);
  return result;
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
    const ProcessResult result = RunProcess(OV_SHELL_PROBE, c.program, run.directory.path(), script,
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
  const ProcessResult result = RunProcess(own / "ov_shell_probe", "FORBEAR5", run.directory.path(),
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
        RunProcess(OV_SHELL_PROBE, "FORBEAR5", run.directory.path(), c.script, run.pathFolder().string());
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
