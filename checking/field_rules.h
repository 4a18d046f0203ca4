// The rules that check and mend one slot of the values text each.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "checking/values_text.h"
#include "host/refusal.h"

namespace kovrim {

// What the rules need from outside: the host's two conversions of its engineering notation
// and the user's decimal separator for plain numbers. Each conversion gives the code of a
// fault that left the host's function (0: none) and its result; the module's own caller
// catches the host's structured exceptions.
class Conversions {
 public:
  explicit Conversions(char16_t decimalSeparator) : separator(decimalSeparator) {}
  virtual uint32_t ToFloat(const char16_t* text, long double& value) const = 0;
  virtual uint32_t Rewrite(char16_t* text, int32_t capacity, uint8_t& result) const = 0;

  const char16_t separator;

 protected:
  ~Conversions() = default;
};

// Conversions given as two functions of that form.
class FunctionConversions final : public Conversions {
 public:
  using ToFloatFn = uint32_t (*)(const char16_t* text, long double& value);
  using RewriteFn = uint32_t (*)(char16_t* text, int32_t capacity, uint8_t& result);
  FunctionConversions(ToFloatFn toFloat, RewriteFn rewrite, char16_t decimalSeparator)
      : Conversions(decimalSeparator), toFloat_(toFloat), rewrite_(rewrite) {}
  uint32_t ToFloat(const char16_t* text, long double& value) const override {
    return toFloat_(text, value);
  }
  uint32_t Rewrite(char16_t* text, int32_t capacity, uint8_t& result) const override {
    return rewrite_(text, capacity, result);
  }

 private:
  ToFloatFn toFloat_;
  RewriteFn rewrite_;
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

// Each rule works on a slot the fields have. A fault of a host conversion ends the checking
// with the fault's code, except where the series rule reads the resistance.

// Engineering notation, rewritten in the host's form; unreadable, NaN or not above zero takes
// the replacement. A field too long for the work buffer counts as unreadable.
Refusal CheckNotationField(FieldList& fields, int slot, std::u16string_view replacement,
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
Refusal CheckSeriesField(FieldList& fields, int slot, int resistanceSlot,
                         std::u16string_view replacement, WorkBuffer& work,
                         const Conversions& conversions);

}  // namespace kovrim
