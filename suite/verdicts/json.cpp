/*
 * Builds one JSON document as text while a stack of levels tracks which objects and arrays are
 * open. Every value passes through BeforeValue, which checks that it may stand there and writes an
 * array's comma; in an object the comma comes from Key instead. A call out of order throws, and
 * Text hands out the document only once its single outermost value is complete.
 */
#include "suite/verdicts/json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace verdicts {

namespace {
[[noreturn]] void Misuse(const std::string& what) { throw std::logic_error("JSON writer: " + what); }
}  // namespace

std::string Json::Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
      // The escape takes six characters and the terminating zero, so eight bytes hold it.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      quoted += escaped;
    } else {
      quoted += c;  // bytes from 0x80 pass as they are: the texts are UTF-8
    }
  }
  return quoted + "\"";
}

// Spends the pending key, so that a second value in an object needs a new one. With no level open,
// the value is the document itself and needs neither key nor comma.
void Json::BeforeValue() {
  if (done_) Misuse("a second value after the document's one");
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (level.object) {
    if (!level.keyed) Misuse("a value in an object without its key");
    level.keyed = false;
  } else {
    if (!level.empty) text_ += ", ";
    level.empty = false;
  }
}

Json& Json::BeginObject() {
  BeforeValue();
  text_ += '{';
  levels_.push_back(Level{true, true, false, {}});
  return *this;
}

Json& Json::BeginArray() {
  BeforeValue();
  text_ += '[';
  levels_.push_back(Level{false, true, false, {}});
  return *this;
}

Json& Json::EndObject() {
  if (levels_.empty() || !levels_.back().object) Misuse("the end of an object that is not open");
  // A pending key was the last one pushed, so keys.back() exists whenever keyed is set.
  if (levels_.back().keyed) Misuse("the key " + levels_.back().keys.back() + " without its value");
  levels_.pop_back();
  text_ += '}';
  // Only closing the outermost level completes the document; an inner one leaves its parent open.
  done_ = levels_.empty();
  return *this;
}

Json& Json::EndArray() {
  if (levels_.empty() || levels_.back().object) Misuse("the end of an array that is not open");
  levels_.pop_back();
  text_ += ']';
  done_ = levels_.empty();
  return *this;
}

Json& Json::Key(std::string_view key) {
  if (levels_.empty() || !levels_.back().object) Misuse("a key outside an object");
  Level& level = levels_.back();
  if (level.keyed) Misuse("the key " + level.keys.back() + " without its value");
  // A linear search over the keys of this object alone: the same key may appear again in a nested
  // or later object.
  if (std::find(level.keys.begin(), level.keys.end(), key) != level.keys.end())
    Misuse("the key " + std::string(key) + " twice in one object");
  if (!level.empty) text_ += ", ";
  level.empty = false;
  level.keyed = true;
  level.keys.emplace_back(key);
  text_ += Quoted(key) + ": ";
  return *this;
}

Json& Json::String(std::string_view text) {
  BeforeValue();
  text_ += Quoted(text);
  done_ = levels_.empty();
  return *this;
}

Json& Json::Number(double value, int digits) {
  if (!std::isfinite(value)) Misuse("a number that is not finite");
  BeforeValue();
  if (digits < 1 || digits > 17) Misuse("a number of " + std::to_string(digits) + " digits");
  // At 17 digits the longest text has a sign, a point and an exponent such as e-308, 24 characters
  // in all, so it fits.
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  text_ += text;
  done_ = levels_.empty();
  return *this;
}

Json& Json::Integer(int64_t value) {
  BeforeValue();
  text_ += std::to_string(value);
  done_ = levels_.empty();
  return *this;
}

Json& Json::Bool(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
  done_ = levels_.empty();
  return *this;
}

Json& Json::Null() {
  BeforeValue();
  text_ += "null";
  done_ = levels_.empty();
  return *this;
}

const std::string& Json::Text() const {
  if (!done_) Misuse(levels_.empty() ? "no value written" : "an object or array left open");
  return text_;
}

}  // namespace verdicts
