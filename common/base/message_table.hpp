#pragma once
// The program's numbered texts: message k is line k of the program's message file.
#include <string>
#include <vector>

namespace ov {

class MessageTable {
 public:
  // Sized to `count` empty texts (numbers 1..count).
  void Resize(int count) { texts_.assign(count > 0 ? static_cast<size_t>(count) : 0, std::string()); }
  int Size() const { return static_cast<int>(texts_.size()); }
  // Message k, or an empty text when k is beyond the table: code may name any number.
  const std::string& operator[](int k) const;
  // Replaces message k; a number beyond the table is ignored.
  void Set(int k, std::string text);

 private:
  std::vector<std::string> texts_;  // texts_[k - 1] is message k
  static const std::string empty_;
};

}  // namespace ov
