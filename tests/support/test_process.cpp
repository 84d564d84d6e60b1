/*
 * Runs a program to its end and collects what it wrote. The key script goes to a file first, the
 * child takes that file and two output files as its standard streams, and the parent reads the
 * output only after waiting for the child.
 */
#include "tests/support/test_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/test_files.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace ov::test {

ProcessResult RunProcess(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& directory,
                         std::string_view script, const std::optional<std::string>& pathVariable) {
  const std::string in = (directory / "keys.txt").string();
  const std::string out = (directory / "stdout.txt").string();
  const std::string err = (directory / "stderr.txt").string();
  WriteFile(in, script);

  // Everything the child needs is built before the fork.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    // The inherited PATH is left out so that the one added below is the only one.
    if (pathVariable && std::string_view(*entry).starts_with("PATH=")) continue;
    environment.emplace_back(*entry);
  }
  if (pathVariable) environment.push_back("PATH=" + *pathVariable);
  std::vector<char*> envp;
  // These pointers lead into the strings of environment, which must not grow or change from here
  // on.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string programText = program.string();
  std::vector<std::string> argumentTexts = arguments;
  std::vector<char*> argv{programText.data()};
  for (std::string& argument : argumentTexts) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    // _exit ends the child without flushing stdio buffers copied from the parent. The caller sees
    // 126 when the setup fails and 127 when the program cannot be started.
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
  // A failed fork or a child ended by a signal leaves exitStatus at -1.
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  return result;
}

}  // namespace ov::test
