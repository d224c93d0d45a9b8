// A small JSON writer for the suite's record: strings escaped, numbers finite, and every value in
// its place (a key before each value of an object, none in an array, every object and array
// closed), so that a record is either whole and well-formed or a programming error caught at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace verdicts {

class Json {
 public:
  Json& BeginObject();
  Json& EndObject();
  Json& BeginArray();
  Json& EndArray();
  Json& Key(std::string_view key);
  Json& String(std::string_view text);
  // Finite only (JSON has no NaN or infinity), with Digits significant digits: 17 give back the
  // double itself.
  Json& Number(double value, int digits = 17);
  Json& Integer(int64_t value);
  Json& Bool(bool value);
  Json& Null();

  // The document: one value, every object and array closed. Throws std::logic_error otherwise, as
  // every misuse above does.
  const std::string& Text() const;

  // Text as a JSON string, quotes included.
  static std::string Quoted(std::string_view text);

 private:
  struct Level {
    bool object;
    bool empty = true;
    bool keyed = false;                // an object's key written, its value not yet
    std::vector<std::string> keys;     // to refuse a key twice
  };
  void BeforeValue();
  std::string text_;
  std::vector<Level> levels_;
  bool done_ = false;
};

}  // namespace verdicts
