// Source marks on the event lines (footnote numbers framed by printer code sets 5 and 6, or a
// fragment of the citation) and the numbered source list at the end of a sheet.
#include <algorithm>
#include <string>

#include "common/base/text.hpp"
#include "common/records/record_store.hpp"
#include "programs/sheets/family_sheet.hpp"
#include "programs/sheets/sheet_writer.hpp"

namespace ov::sheets {

namespace {

constexpr long SOURCE_LINE_WIDTH = 78;
constexpr long DETAIL_WIDTH = 18;
constexpr long FRAGMENT_WIDTH = 5;
// Below this the word wrap does not look for a blank: the word is cut instead.
constexpr int SHORTEST_BREAK = 21;

}  // namespace

namespace detail {

int SourceCitationCache::NumberFor(std::string_view sourceText, std::string_view detail) {
  for (size_t k = 0; k < entries_.size(); ++k) {
    if (entries_[k].sourceText == sourceText && entries_[k].detail == detail) return static_cast<int>(k + 1);
  }
  if (Count() >= MAX_CITED_SOURCES) return 0;
  entries_.push_back(Entry{std::string(sourceText), std::string(detail)});
  return Count();
}

std::vector<std::string> WrapSourceText(std::string_view text, int firstWidth, int width) {
  width = width < 1 ? 1 : width;
  firstWidth = firstWidth < 1 ? 1 : firstWidth;
  if (static_cast<int>(text.size()) <= firstWidth) return {std::string(text)};
  std::vector<std::string> lines;
  std::string rest(text);
  int current = firstWidth;
  for (;;) {
    // The longest piece that ends before a blank, but not one of 20 characters or fewer.
    size_t cut = 0;
    for (int p = current; p >= SHORTEST_BREAK; --p) {
      if (static_cast<size_t>(p) < rest.size() && rest[static_cast<size_t>(p)] == ' ') {
        cut = static_cast<size_t>(p);
        break;
      }
    }
    if (cut == 0) cut = std::min(rest.size(), static_cast<size_t>(width));
    lines.push_back(rest.substr(0, cut));
    rest.erase(0, cut);
    if (rest.empty()) break;
    if (static_cast<int>(rest.size()) <= width) {
      lines.push_back(rest);
      break;
    }
    current = width;
  }
  return lines;
}

}  // namespace detail

void FamilySheet::WriteSourceMark(int sourcesOption, int32_t sourceNumber, const std::string& citation) {
  if (sourcesOption == 1) PrintSourceMark(sourceNumber, citation);
  else if (sourcesOption == 4) Write(RTrim(Left(citation, FRAGMENT_WIDTH)));
}

void FamilySheet::PrintSourceMark(int32_t sourceNumber, const std::string& citation) {
  if (sourceNumber == 0) {
    Write("  ");
    return;
  }
  records::RecordStore& store = context_.state.store;
  store.recordNumberArgument = sourceNumber;
  // A source that is not there leaves a cleared buffer: a blank text, which gets no number.
  records::ReadSourceByNumber(store);
  const std::string text = store.source().sourceText().Get();
  if (IsBlank(text)) {
    Write("  ");
    return;
  }
  const int number = sources_.NumberFor(text, PadRight(Left(citation, DETAIL_WIDTH), DETAIL_WIDTH));
  if (number == 0) {
    // A sheet that has numbered as many sources as the list holds marks further ones with
    // nothing, so that no mark points at an entry the list does not print.
    Write("  ");
    return;
  }
  // Two characters; the hundredth number is written whole rather than cut to "00".
  EmitFootnoteMark(number < 100 ? PadLeft(DigitsText(number), 2) : DigitsText(number));
}

void FamilySheet::EmitFootnoteMark(const std::string& numberText) {
  WriteFootnoteCodes(5);
  Write(numberText);
  WriteFootnoteCodes(6);
}

// Sets 5 and 6 reach the printer and a file for printing only (not a plain file, unlike the
// emphasis codes). They follow the byte rules of every other code set: a first code of 0 or
// less means the set is empty, and codes outside 0-255 are never sent.
void FamilySheet::WriteFootnoteCodes(int set) {
  if (!CodesReachPaper()) return;
  const auto& codes = context_.state.options.printerCodeSets[static_cast<size_t>(set - 1)];
  if (codes[0] <= 0) return;
  for (const int16_t code : codes) {
    if (code >= 0 && code <= 255) Write(std::string(1, static_cast<char>(code)));
  }
}

void FamilySheet::PrintSourceList() {
  ProgramState& state = context_.state;
  const SheetSettings& s = context_.settings;
  for (int k = 1; k <= sources_.Count(); ++k) {
    if (state.lineCount > state.linesPerPage - 4) PageBreak();
    Write(" ");
    writer_.LineEndAlone();
    state.lineCount += 1;
    WriteFootnoteCodes(5);
    Write(s.marginText + DigitsText(k) + " ");
    WriteFootnoteCodes(6);
    PrintSourceLines(sources_.At(k), k);
  }
  sources_.Clear();
}

void FamilySheet::PrintSourceLines(const detail::SourceCitationCache::Entry& entry, int number) {
  ProgramState& state = context_.state;
  const SheetSettings& s = context_.settings;
  const std::string detail = RTrim(entry.detail);
  const std::string parts[3] = {RTrim(Mid(entry.sourceText, 1, SOURCE_LINE_WIDTH)),
                                RTrim(Mid(entry.sourceText, 79, SOURCE_LINE_WIDTH)),
                                RTrim(Mid(entry.sourceText, 157, SOURCE_LINE_WIDTH))};
  const auto printLine = [&](bool first, const std::string& text) {
    if (!first) Write(s.marginText);
    Write(text);
    writer_.LineEndAlone();
    state.lineCount += 1;
  };

  if (s.sourcesLineByLine == 0) {
    // The stored lines and the detail as one text, a single blank between the parts present.
    std::string text;
    for (const std::string& part : {parts[0], parts[1], parts[2], detail}) {
      if (part.empty()) continue;
      if (!text.empty()) text += ' ';
      text += part;
    }
    const int width = (context_.WideLayout() ? 129 : 77) - s.sheetLeftMargin;
    const int firstWidth = width - static_cast<int>(DigitsText(number).size()) - 1;
    const std::vector<std::string> lines = detail::WrapSourceText(text, firstWidth, width);
    for (size_t i = 0; i < lines.size(); ++i) printLine(i == 0, lines[i]);
    return;
  }

  // Line by line: the three stored lines, the detail behind the first line it fits on.
  const long total = static_cast<long>(RTrim(entry.sourceText).size()) + static_cast<long>(detail.size());
  bool detailUsed = false;
  const auto withDetail = [&](std::string line, long limit) {
    if (!detailUsed && total < limit) {
      if (!detail.empty()) line += " " + detail;
      detailUsed = true;
    }
    return line;
  };
  printLine(true, withDetail(parts[0], 78));
  if (!parts[1].empty()) printLine(false, withDetail(parts[1], 156));
  if (!parts[2].empty()) printLine(false, withDetail(parts[2], 234));
  if (!detailUsed && !detail.empty()) printLine(false, detail);
}

}  // namespace ov::sheets
