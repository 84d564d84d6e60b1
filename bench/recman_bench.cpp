// The record manager on a large person file: loading 100,000 persons in one transaction,
// then the two reads every report leans on, read-only as the programs open the file: Get Equal
// by person number (key 0) and Get Next in full-name order (key 2).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/base/text.hpp"
#include "platform/recman/record_manager.hpp"

namespace fs = std::filesystem;
using namespace ov::recman;

namespace {

// Makes repeatable person records in memory and sends them to the record manager through a small
// call wrapper that returns the status. The load benchmark creates a new file in its own directory
// in each iteration. The two read benchmarks share one file, loaded when it is first asked for,
// and each opens it read-only with its own manager and position block. Every file lies under one
// directory named after the process id, which main removes at the end unless KEEP is set.
constexpr uint32_t kPersons = 100'000;
constexpr size_t kPersonLength = 992;

// Writes the low byte first: 992 is 0x03E0 and is stored as E0 03. The two bytes must already
// exist in `out`.
void PutWord(std::string& out, size_t at, uint16_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8);
}

// The person file's create buffer: record 992, keys number, search code, full name and
// reference code (null when blank), then the alternate collating sequence.
std::string PersonCreateBuffer() {
  struct Key {
    uint16_t position, length, flags;
    char nullValue;
  };
  // Positions count from 1, so key 1 at position 5 is offset 4 of the record that MakePersons
  // fills; the two must be changed together.
  const Key keys[] = {{1, 4, 0x100, 0}, {5, 10, 0x123, 0}, {15, 40, 0x123, 0}, {95, 15, 0x12B, ' '}};
  // 16 bytes for the file and 16 for each of the four keys make 80; the collating sequence adds 1
  // + 8 + 256, for 345 in all.
  std::string out(16 + 16 * 4, '\0');
  PutWord(out, 0, kPersonLength);
  PutWord(out, 2, 1024);
  PutWord(out, 4, 4);
  PutWord(out, 10, 9);
  for (size_t k = 0; k < 4; ++k) {
    PutWord(out, 16 + 16 * k, keys[k].position);
    PutWord(out, 18 + 16 * k, keys[k].length);
    PutWord(out, 20 + 16 * k, keys[k].flags);
    // Byte 11 of the key's 16 is its null value; byte 10, the extended type, stays 0 from the
    // fill.
    out[27 + 16 * k] = keys[k].nullValue;
  }
  out +=
      "\xAC"
      "ORVANDEL";
  // Only a-z move, 'a' (97) to 65, so keys compared through this table ignore the case of those
  // letters.
  for (int i = 0; i < 256; ++i) out += static_cast<char>(i >= 'a' && i <= 'z' ? i - 32 : i);
  return out;
}

// Most significant byte first, so that comparing byte by byte gives numeric order: 100,000 becomes
// 00 01 86 A0.
std::string NumberKey(uint32_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 8) & 0xFF),
          static_cast<char>(n & 0xFF)};
}

// Invented names from syllables, repeatable, with many shared surnames as in a real family file.
std::string MakeWord(std::mt19937& random, int syllables) {
  static constexpr std::array<const char*, 20> kSyllables = {"an",  "ber", "dal", "e",   "gor", "han",  "is",
                                                             "ka",  "lin", "mo",  "nor", "ol",  "per",  "ra",
                                                             "sen", "ta",  "ul",  "ve",  "wi",  "\x94r"};
  std::string word;
  for (int i = 0; i < syllables; ++i) word += kSyllables[random() % kSyllables.size()];
  word[0] = ov::UpperChar(word[0]);
  return word;
}

std::vector<std::string> MakePersons() {
  // The fixed seed gives the same persons in each run; adding or moving a draw changes all the
  // records after it.
  std::mt19937 random(1850);
  std::vector<std::string> surnames;
  for (int i = 0; i < 3000; ++i) surnames.push_back(MakeWord(random, 2 + static_cast<int>(random() % 2)));
  std::vector<std::string> persons;
  persons.reserve(kPersons);
  for (uint32_t n = 1; n <= kPersons; ++n) {
    const std::string given = MakeWord(random, 1 + static_cast<int>(random() % 2));
    const std::string surname = surnames[random() % surnames.size()];
    std::string record(kPersonLength, ' ');
    record.replace(0, 4, NumberKey(n));
    // Five characters of each name, padded or cut: Berdal and An give "BERDAAN" and three blanks.
    record.replace(4, 10, ov::UCase(ov::PadRight(surname, 5) + ov::PadRight(given, 5)));
    // The given name stands first, so key 2 walks the file by given name, then surname.
    record.replace(14, 40, ov::PadRight(given + " " + surname, 40));
    // Three of four persons keep a blank reference code and so stay out of key 3, which indexes
    // 25,000 of them.
    if (n % 4 == 0) record.replace(94, 15, ov::PadRight("R" + std::to_string(n), 15));
    record[991] = '*';
    persons.push_back(std::move(record));
  }
  return persons;
}

// One Call serves one open file: the same position block goes into each call and carries the
// position that Get Next continues from. The manager is held by reference and must outlive it.
struct Call {
  RecordManager& manager;
  PositionBlock block;
  explicit Call(RecordManager& m) : manager(m) { block.fill(' '); }
  int16_t operator()(int16_t operation, std::span<char> data, uint16_t& length, std::span<char> key,
                     int16_t keyNumber) {
    int16_t status = -1;
    manager.BtrieveCall(operation, status, block, data, length, key, keyNumber);
    return status;
  }
};

// Creates the person file in `dir` and inserts every person in one transaction.
bool LoadPersons(const fs::path& dir, const std::vector<std::string>& persons, std::string& error) {
  RecordManager manager(Access::ReadWrite);
  Call call(manager);
  // The name travels in the key buffer, where a blank marks its end.
  std::string name = (dir / "OVPERSON.DT5").string() + " ";
  std::string create = PersonCreateBuffer();
  std::string key(255, ' ');
  uint16_t length = static_cast<uint16_t>(create.size());
  // Each step runs only if the one before succeeded, so the status reported is that of the first
  // failure.
  int16_t status = call(OP_CREATE, create, length, name, 0);
  if (status == STATUS_OK) status = call(OP_OPEN, create, length, name, 0);
  if (status == STATUS_OK) status = call(OP_BEGIN_TRANSACTION, create, length, key, 0);
  std::string record(kPersonLength, ' ');
  for (size_t i = 0; status == STATUS_OK && i < persons.size(); ++i) {
    // The call takes a writable span, while the persons are const and shared by later runs, so
    // each is copied into a scratch record first.
    record = persons[i];
    length = kPersonLength;
    status = call(OP_INSERT, record, length, key, 0);
  }
  if (status == STATUS_OK) status = call(OP_END_TRANSACTION, create, length, key, 0);
  if (status == STATUS_OK) status = call(OP_CLOSE, create, length, key, 0);
  if (status != STATUS_OK) error = "status " + std::to_string(status);
  return status == STATUS_OK;
}

fs::path BenchDirectory() { return fs::temp_directory_path() / ("ov_recman_bench_" + std::to_string(::getpid())); }

const std::vector<std::string>& Persons() {
  // Built on the first call only; the load benchmark calls this before its loop, which keeps the
  // generating out of the timing.
  static const std::vector<std::string> persons = MakePersons();
  return persons;
}

// The loaded file that the read benchmarks share.
const fs::path& PersonFile() {
  static const fs::path dir = [] {
    const fs::path d = BenchDirectory() / "shared";
    fs::create_directories(d);
    std::string error;
    if (!LoadPersons(d, Persons(), error)) {
      // Neither read benchmark can run without the file, so a failed load ends the whole process.
      std::fprintf(stderr, "loading failed: %s\n", error.c_str());
      std::exit(1);
    }
    return d;
  }();
  return dir;
}

void LoadHundredThousandPersons(benchmark::State& state) {
  const std::vector<std::string>& persons = Persons();
  int run = 0;
  for (auto _ : state) {
    // The running number gives each iteration an empty directory, so Create finds no earlier file
    // there.
    const fs::path dir = BenchDirectory() / ("load" + std::to_string(run++));
    fs::create_directories(dir);
    std::string error;
    if (!LoadPersons(dir, persons, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    // Removing the file is not part of a load, so the clock stands still meanwhile.
    state.PauseTiming();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPersons);
}
// Wall-clock time includes waiting for the disk, which CPU time would leave out.
BENCHMARK(LoadHundredThousandPersons)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

struct OpenPersons {
  // Must stay declared before `call`, which binds to it during construction.
  RecordManager manager{Access::ReadOnly};
  Call call{manager};
  std::string record = std::string(kPersonLength, ' ');
  std::string key = std::string(255, ' ');
  uint16_t length = kPersonLength;
  // The constructor keeps the result of the open here; a benchmark tests it before its first read.
  int16_t status;
  OpenPersons() {
    std::string name = (PersonFile() / "OVPERSON.DT5").string() + " ";
    status = call(OP_OPEN, record, length, name, 0);
  }
};

void GetEqualByNumber(benchmark::State& state) {
  OpenPersons file;
  if (file.status != STATUS_OK) {
    state.SkipWithError("open failed");
    return;
  }
  // Numbers in a random order over the whole file, as a report following family links reads them.
  std::mt19937 random(7);
  std::vector<std::string> keys;
  // The numbers run from 1 to 100,000 and all exist in the file, so a status other than OK is a
  // real failure.
  for (int i = 0; i < 65536; ++i) keys.push_back(NumberKey(1 + random() % kPersons));
  // Timed from a warm cache: a report reads the same file for minutes.
  for (std::string& key : keys) file.call(OP_GET_EQUAL, file.record, file.length, key, 0);
  size_t next = 0;
  for (auto _ : state) {
    // The mask wraps because 65,536 is a power of two: after index 65,535 comes 0 again.
    std::string& key = keys[next++ & 65535];
    const int16_t status = file.call(OP_GET_EQUAL, file.record, file.length, key, 0);
    if (status != STATUS_OK) {
      state.SkipWithError("Get Equal failed");
      break;
    }
    benchmark::DoNotOptimize(file.record.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GetEqualByNumber);

void GetNextByName(benchmark::State& state) {
  OpenPersons file;
  if (file.status != STATUS_OK) {
    state.SkipWithError("open failed");
    return;
  }
  // One walk over the whole path first, so that the timing starts from a warm cache.
  for (int16_t status = file.call(OP_GET_FIRST, file.record, file.length, file.key, 2); status == STATUS_OK;
       status = file.call(OP_GET_NEXT, file.record, file.length, file.key, 2)) {
  }
  // The warming walk stopped at the end of the file, so the position goes back to the first record
  // before timing.
  if (file.call(OP_GET_FIRST, file.record, file.length, file.key, 2) != STATUS_OK) {
    state.SkipWithError("Get First failed");
    return;
  }
  for (auto _ : state) {
    int16_t status = file.call(OP_GET_NEXT, file.record, file.length, file.key, 2);
    // Past the last name the walk starts over; that iteration makes two calls, about once in
    // 100,000.
    if (status == STATUS_END_OF_FILE) status = file.call(OP_GET_FIRST, file.record, file.length, file.key, 2);
    if (status != STATUS_OK) {
      state.SkipWithError("Get Next failed");
      break;
    }
    benchmark::DoNotOptimize(file.record.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GetNextByName);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  // KEEP counts as set with any value, even an empty one. The error code overload reports a failed
  // removal without throwing.
  if (!std::getenv("KEEP")) fs::remove_all(BenchDirectory(), ec);
  return 0;
}
