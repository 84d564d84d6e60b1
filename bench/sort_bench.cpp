// The line sort on a work file of a large database: a million lines of the alphabetical work
// file's layout (name surname first in columns 1-41, record number in 42-49, birth date in
// 50-64, CR LF), sorted file to file as the programs run it, whole lines and from column 50.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/base/text.hpp"
#include "common/services/sort_program.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 1'000'000;

// Random but repeatable names: surnames and given names built from syllables, so that many
// persons share a surname, as in a real database.
std::string MakeWord(std::mt19937& random, int syllables) {
  static constexpr std::array<const char*, 24> kSyllables = {"an", "ber", "dal", "e",  "gor", "han", "is", "ka",
                                                             "lin", "mo",  "nor", "ol", "per", "ra",  "sen", "ta",
                                                             "ul",  "ve",  "wi",  "ys", "ze",  "\x84", "\x94r", "\x86s"};
  std::string word;
  for (int i = 0; i < syllables; ++i) word += kSyllables[random() % kSyllables.size()];
  word[0] = ov::UpperChar(word[0]);
  return word;
}

fs::path BenchDirectory() { return fs::temp_directory_path() / ("ov_sort_bench_" + std::to_string(::getpid())); }

fs::path MakeWorkFile() {
  const fs::path dir = BenchDirectory();
  fs::create_directories(dir);
  std::mt19937 random(1850);
  std::vector<std::string> surnames;
  for (int i = 0; i < 5000; ++i) surnames.push_back(MakeWord(random, 2 + static_cast<int>(random() % 2)));
  static constexpr std::array<const char*, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  std::string text;
  text.reserve(static_cast<size_t>(kLines) * 66);
  for (int n = 1; n <= kLines; ++n) {
    const std::string name = surnames[random() % surnames.size()] + ", " + MakeWord(random, 2) + " " +
                             MakeWord(random, 1 + static_cast<int>(random() % 2));
    char date[16];
    std::snprintf(date, sizeof date, "%02u %s %04u", 1 + static_cast<unsigned>(random() % 28),
                  kMonths[random() % 12], 1700 + static_cast<unsigned>(random() % 300));
    text += ov::PadRight(name, 41) + ov::PadRight(std::to_string(n), 8) + ov::PadRight(date, 15) + "\r\n";
  }
  std::ofstream(dir / "ALPHA1.DTA", std::ios::binary) << text;
  return dir;
}

const fs::path& WorkDirectory() {
  static const fs::path dir = MakeWorkFile();
  return dir;
}

void SortMillionLineWorkFile(benchmark::State& state) {
  const std::string dataPath = WorkDirectory().string() + "/";
  std::string command = "LINSORT < " + dataPath + "ALPHA1.DTA > " + dataPath + "ALPHA2.DTA ";
  if (state.range(0) > 1) command += " /+" + std::to_string(state.range(0));
  for (auto _ : state) {
    const ov::SortResult result = ov::RunSortCommand(command);
    if (!result.ok || result.lineCount != static_cast<size_t>(kLines)) {
      state.SkipWithError(result.ok ? "wrong line count" : result.message.c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(SortMillionLineWorkFile)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(BenchDirectory(), ec);
  return 0;
}
