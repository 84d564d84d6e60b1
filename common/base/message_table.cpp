/*
 * Maps message numbers from 1 onto a zero-based vector; numbers outside it read as one shared
 * empty text.
 */
#include "common/base/message_table.hpp"

namespace ov {

const std::string MessageTable::empty_;

const std::string& MessageTable::operator[](int k) const {
  if (k < 1 || k > Size()) return empty_;
  return texts_[static_cast<size_t>(k - 1)];
}

void MessageTable::Set(int k, std::string text) {
  if (k < 1 || k > Size()) return;
  texts_[static_cast<size_t>(k - 1)] = std::move(text);
}

}  // namespace ov
