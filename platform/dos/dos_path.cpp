/*
 * Turns a DOS path into a host path by walking it name by name, and matches single file names
 * against DOS wildcards. The walk looks each name up in the directory reached so far, after
 * converting it from code page 437 to UTF-8, and goes on from the spelling found on disk. It stops
 * at the first name that is missing and appends the rest as written. Nothing is created, so a
 * caller may still find the disk changed when it opens the result.
 */
#include "platform/dos/dos_path.hpp"

#include <system_error>
#include <vector>

#include "common/base/text.hpp"
#include "platform/dos/cp437.hpp"

namespace fs = std::filesystem;

namespace ov::dos {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Empty names are dropped: "A\\B\" gives "A" and "B". Leading and final separators leave no trace
// here, so ResolvePath tests the path text for them.
std::vector<std::string> SplitNames(std::string_view path) {
  std::vector<std::string> names;
  std::string current;
  for (char c : path) {
    if (IsSeparator(c)) {
      if (!current.empty()) names.push_back(std::move(current));
      // A moved-from string has no specified content, so it is emptied before reuse.
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) names.push_back(std::move(current));
  return names;
}

bool IsDirectory(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  // The link itself is tested first, so a link whose target is missing still counts as an entry.
  return fs::exists(fs::symlink_status(p, ec)) || fs::exists(p, ec);
}

// The entry of `dir` that equals `name` without regard to case of a-z: the exact spelling
// when it is there, else the first in byte order of the case-insensitive matches.
std::optional<fs::path> FindEntry(const fs::path& dir, const std::string& hostName) {
  const fs::path exact = dir / hostName;
  if (Exists(exact)) return exact;
  const std::string wanted = UCase(hostName);
  std::optional<std::string> best;
  std::error_code ec;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // Taking the least name makes the choice independent of directory order: "DATA" wins over
    // "Data", as "A" sorts before "a".
    if (UCase(entry) == wanted && (!best || entry < *best)) best = entry;
  }
  if (!best) return std::nullopt;
  return dir / *best;
}

}  // namespace

std::string_view UpToNul(std::string_view text) {
  const size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

ResolvedPath ResolvePath(std::string_view dosPath) {
  std::string_view path = UpToNul(dosPath);
  ResolvedPath result;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    path.remove_prefix(2);
  }
  const bool absolute = !path.empty() && IsSeparator(path.front());
  const std::vector<std::string> names = SplitNames(path);
  if (names.empty()) {
    // "C:" or "C:\": the current directory or the root; an empty name is nothing at all.
    if (path.empty() && dosPath.empty()) return {fs::path(), PathState::MissingFile};
    result.host = absolute ? fs::path("/") : fs::path(".");
    result.state = PathState::Exists;
    return result;
  }
  // A relative path starts empty rather than as ".", so the result reads "DATA/X" and not
  // "./DATA/X".
  fs::path current = absolute ? fs::path("/") : fs::path();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string hostName = Cp437ToUtf8(names[i]);
    const bool last = i + 1 == names.size();
    if (hostName == "." || hostName == "..") {
      current /= hostName;
      continue;
    }
    const fs::path dir = current.empty() ? fs::path(".") : current;
    // Also catches a file used as a directory: "README\X" with a plain file README ends here.
    if (!IsDirectory(dir)) {
      // The directory on the way is missing: keep the rest as written.
      for (size_t k = i; k < names.size(); ++k) current /= Cp437ToUtf8(names[k]);
      result.host = current;
      result.state = PathState::MissingDirectory;
      return result;
    }
    const std::optional<fs::path> found = FindEntry(current, hostName);
    if (found) {
      current = *found;
    } else {
      // With NEW absent, "DATA\NEW" is a missing file, but "DATA\NEW\X" is a missing directory
      // with X still appended.
      current /= hostName;
      if (!last) {
        for (size_t k = i + 1; k < names.size(); ++k) current /= Cp437ToUtf8(names[k]);
        result.host = current;
        result.state = PathState::MissingDirectory;
        return result;
      }
      result.host = current;
      result.state = PathState::MissingFile;
      return result;
    }
  }
  result.host = current;
  // A path written with a final separator names a directory.
  if (!path.empty() && IsSeparator(path.back()) && !IsDirectory(current)) {
    result.state = PathState::MissingDirectory;
  } else {
    result.state = PathState::Exists;
  }
  return result;
}

bool HasWildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

namespace {

// A "*" accepts at once, so what follows it in the part is ignored: "A*B" matches "AXC". Without
// one, the whole name must be used up.
bool MatchPart(std::string_view name, std::string_view pattern) {
  size_t i = 0;
  for (size_t p = 0; p < pattern.size(); ++p) {
    const char pc = pattern[p];
    if (pc == '*') return true;
    if (pc == '?') {
      if (i < name.size()) ++i;  // "?" also matches the end of the part
      continue;
    }
    if (i >= name.size()) return false;
    if (UpperChar(name[i]) != UpperChar(pc)) return false;
    ++i;
  }
  return i == name.size();
}

// The last dot divides: "A.B.TXT" gives "A.B" and "TXT". Both results are views into name.
void SplitExtension(std::string_view name, std::string_view& base, std::string_view& ext) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name == "." || name == "..") {
    base = name;
    ext = {};
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

}  // namespace

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  std::string_view nameBase, nameExt, patBase, patExt;
  SplitExtension(name, nameBase, nameExt);
  SplitExtension(pattern, patBase, patExt);
  // "*" alone (no extension part) matches names with any extension, as "*.*" does.
  if (patExt.empty() && pattern.find('.') == std::string_view::npos && !patBase.empty() && patBase.back() == '*')
    return MatchPart(nameBase, patBase);
  // A pattern with a final dot asks for an empty extension: "A*." matches "ABC" but not "ABC.TXT".
  return MatchPart(nameBase, patBase) && MatchPart(nameExt, patExt);
}

}  // namespace ov::dos
