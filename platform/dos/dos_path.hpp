#pragma once
// DOS paths on a Linux file system. Paths from the option file or the user are DOS paths:
// "\" (and "/") separate names, a leading drive letter ("C:") is dropped (what follows is
// absolute when it begins with a separator, else relative to the current directory), and each
// name is matched without regard to the case of a-z, as DOS matches names. A name that does
// not exist yet keeps the spelling it was written with. The text is code page 437; it ends at
// the first NUL byte.
#include <filesystem>
#include <string>
#include <string_view>

namespace ov::dos {

enum class PathState {
  Exists,            // the whole path names a file, directory or device
  MissingFile,       // every directory exists, the last name does not
  MissingDirectory,  // a directory on the way does not exist (or is not a directory)
};

struct ResolvedPath {
  std::filesystem::path host;  // the path to use on this system
  PathState state = PathState::MissingFile;
};

// Resolves a DOS path against the current directory. An empty path is a missing file.
ResolvedPath ResolvePath(std::string_view dosPath);

// The DOS text up to its first NUL byte.
std::string_view UpToNul(std::string_view text);

// DOS wildcard match of one file name (no directory) against a pattern of the same kind:
// the name and the extension (after the last ".") are matched apart; "?" matches any one
// character or the end of the part, "*" the rest of the part; case of a-z ignored.
bool MatchesDosPattern(std::string_view name, std::string_view pattern);
bool HasWildcards(std::string_view name);

}  // namespace ov::dos
