// The rules that check and mend one slot of the values text each.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "checking/values_text.h"
#include "host/math_library.h"

namespace kovrim {

// What the rules need from outside: the host's two conversions of its engineering notation
// and the user's decimal separator for plain numbers. The module's own caller wraps the
// host's functions, so that a structured exception leaving them arrives as a HostFault.
class Conversions {
 public:
  explicit Conversions(char16_t decimalSeparator) : separator(decimalSeparator) {}
  virtual long double ToFloat(const char16_t* text) const = 0;
  virtual uint8_t Rewrite(char16_t* text, int32_t capacity) const = 0;

  const char16_t separator;

 protected:
  ~Conversions() = default;
};

// The host's conversions called as they are.
class DirectConversions final : public Conversions {
 public:
  DirectConversions(StrKyvToFloatFn toFloat, StrToStrKyvFn rewrite, char16_t decimalSeparator)
      : Conversions(decimalSeparator), toFloat_(toFloat), rewrite_(rewrite) {}
  long double ToFloat(const char16_t* text) const override { return toFloat_(text); }
  uint8_t Rewrite(char16_t* text, int32_t capacity) const override {
    return rewrite_(text, capacity);
  }

 private:
  StrKyvToFloatFn toFloat_;
  StrToStrKyvFn rewrite_;
};

// The scratch buffer through which texts go to the host's conversions: 5000 units, the
// capacity passed along. One more unit, always null, stops a reader of a rewritten text
// that filled all 5000 units without its null.
class WorkBuffer {
 public:
  static constexpr int32_t kCapacity = 5000;
  WorkBuffer() : units_(new char16_t[kCapacity + 1]()) {}
  char16_t* Data() { return units_.get(); }
  // Copies `text` whole with its null; false when it does not fit.
  bool Load(std::u16string_view text);
  // The text now in the buffer, at most kCapacity characters.
  std::u16string_view Text() const;

 private:
  std::unique_ptr<char16_t[]> units_;
};

// Engineering notation, rewritten in the host's form; unreadable, NaN or not above zero takes
// the replacement. A field too long for the work buffer counts as unreadable.
void CheckNotationField(FieldList& fields, int slot, std::u16string_view replacement,
                        WorkBuffer& work, const Conversions& conversions);
// A plain number above zero stays as typed; anything else takes the replacement.
void CheckPositiveField(FieldList& fields, int slot, std::u16string_view replacement,
                        char16_t separator);
// A plain number above 0 and below 100 stays as typed; anything else takes the replacement.
void CheckPercentField(FieldList& fields, int slot, std::u16string_view replacement,
                       char16_t separator);
// Exactly "true" or "false" stays; anything else takes the replacement.
void CheckFlagField(FieldList& fields, int slot, std::u16string_view replacement);
// The series name in `slot`, and the snapping of the resistance in `resistanceSlot` to that
// series. An unknown name, or a resistance the host cannot read, takes the replacement.
void CheckSeriesField(FieldList& fields, int slot, int resistanceSlot,
                      std::u16string_view replacement, WorkBuffer& work,
                      const Conversions& conversions);

}  // namespace kovrim
