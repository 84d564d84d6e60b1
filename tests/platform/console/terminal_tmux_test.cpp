// The terminal console end to end: the demo program runs in a detached tmux session of 80 x 25;
// the test reads the pane back, sends keys, and checks that the terminal modes are as before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_files.hpp"

namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

using ov::test::ReadFile;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// One tmux server on a socket of its own, killed at the end whatever happens.
class Tmux {
 public:
  explicit Tmux(const std::string& name) {
    static int counter = 0;
    socket_ = "ov-console-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + name;
    std::ofstream(dir() / "tmux.conf") << "set -g status off\nset -g remain-on-exit on\n";
  }
  // The server goes before its directory is removed.
  ~Tmux() { Shell((*this)("kill-server") + " 2>/dev/null"); }

  const fs::path& dir() const { return directory_.path(); }
  std::string operator()(const std::string& arguments) const {
    return "tmux -L '" + socket_ + "' -f '" + (dir() / "tmux.conf").string() + "' " + arguments;
  }

  // Starts the demo between two snapshots of the terminal modes; its exit status goes to a file.
  void Start(int columns) const {
    const std::string d = dir().string();
    // tmux runs this with sh -c; the whole text goes to it in single quotes.
    const std::string script = "stty -g > \"" + d + "/before\"; env TERM=tmux-256color LANG=C.UTF-8 \"" +
                               std::string(OV_TERMINAL_DEMO) + "\"; echo $? > \"" + d + "/status.tmp\"; stty -g > \"" +
                               d + "/after\"; mv \"" + d + "/status.tmp\" \"" + d + "/status\"";
    Shell((*this)("new-session -d -s demo -x " + std::to_string(columns) + " -y 25 '" + script + "'"));
  }
  std::string Capture(bool escapes = false) const {
    return Shell((*this)(std::string("capture-pane -p ") + (escapes ? "-e " : "") + "-t demo"));
  }
  void Keys(const std::string& keys) const { Shell((*this)("send-keys -t demo " + keys)); }

 private:
  std::string socket_;
  ov::test::WorkingDirectory directory_;
};

// Polls until `done` holds, at most about ten seconds.
bool Eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return done();
}

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TEST(TerminalConsole, DrawsTheFrameAndColoursReadsKeysAndRestoresTheTerminal) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const Tmux tmux("draw");
  tmux.Start(80);
  ASSERT_TRUE(Eventually([&] { return tmux.Capture().find("Press q to end.") != std::string::npos; })) << tmux.Capture();

  const std::vector<std::string> lines = Lines(tmux.Capture());
  ASSERT_GE(lines.size(), 19u);
  EXPECT_EQ(lines[5], "┌" + Repeat("─", 78) + "┐");
  for (size_t row = 6; row <= 17; ++row) EXPECT_EQ(lines[row], "│" + std::string(78, ' ') + "│") << "row " << row + 1;
  EXPECT_EQ(lines[18], "└" + Repeat("─", 78) + "┘");
  EXPECT_EQ(lines[1], "         COLOUR TEXT");
  EXPECT_EQ(lines.at(20), "☺←•♪ Müller");
  EXPECT_EQ(lines.at(24), std::string(70, ' ') + "LAST CELLX");
  // Yellow (bright) on blue: the PC's colour 14 on 1 in the terminal's own numbering.
  EXPECT_NE(tmux.Capture(true).find("\x1B[93m\x1B[44mCOLOUR TEXT"), std::string::npos) << tmux.Capture(true);

  for (const auto& [key, name] : std::vector<std::pair<std::string, std::string>>{
           {"F9", "F9"}, {"M-q", "Alt-Q"}, {"C-F3", "Ctrl-F3"}, {"M-F2", "Alt-F2"}, {"BTab", "Shift-Tab"}}) {
    tmux.Keys(key);
    EXPECT_TRUE(Eventually([&] { return Lines(tmux.Capture()).at(3) == "Key: " + name; }))
        << key << ": " << Lines(tmux.Capture()).at(3);
  }

  tmux.Keys("q");
  ASSERT_TRUE(Eventually([&] { return fs::exists(tmux.dir() / "status"); }));
  EXPECT_EQ(ReadFile(tmux.dir() / "status"), "0\n");
  EXPECT_EQ(ReadFile(tmux.dir() / "after"), ReadFile(tmux.dir() / "before"));  // terminal modes restored
  EXPECT_EQ(tmux.Capture().find("COLOUR TEXT"), std::string::npos);             // its screen is gone
}

TEST(TerminalConsole, RestoresTheTerminalOnSigterm) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const Tmux tmux("signal");
  tmux.Start(80);
  ASSERT_TRUE(Eventually([&] { return tmux.Capture().find("Press q to end.") != std::string::npos; }));
  const std::string first = Lines(tmux.Capture()).at(0);  // "pid 1234"
  ASSERT_EQ(first.rfind("pid ", 0), 0u) << first;
  const pid_t pid = std::stoi(first.substr(4));
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_TRUE(Eventually([&] { return fs::exists(tmux.dir() / "status"); }));
  EXPECT_EQ(ReadFile(tmux.dir() / "status"), std::to_string(128 + SIGTERM) + "\n");
  EXPECT_EQ(ReadFile(tmux.dir() / "after"), ReadFile(tmux.dir() / "before"));
}

TEST(TerminalConsole, SmallWindowWaitsForResize) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const Tmux tmux("small");
  tmux.Start(70);
  ASSERT_TRUE(Eventually([&] { return tmux.Capture().find("needs a screen of 80 columns and 25 rows") != std::string::npos; }))
      << tmux.Capture();
  tmux.Keys("F9");  // dropped while the program cannot be seen
  Shell(tmux("resize-window -t demo -x 80 -y 25"));
  ASSERT_TRUE(Eventually([&] { return tmux.Capture().find("Press q to end.") != std::string::npos; })) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Key:"), std::string::npos);
  tmux.Keys("q");
  ASSERT_TRUE(Eventually([&] { return fs::exists(tmux.dir() / "status"); }));
  EXPECT_EQ(ReadFile(tmux.dir() / "status"), "0\n");
}

}  // namespace
