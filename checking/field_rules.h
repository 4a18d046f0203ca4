// The rules that check and mend one slot of the values text each.
#pragma once

#include <cstdint>
#include <string_view>

#include "checking/values_text.h"
#include "kinds/kind_table.h"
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

// A scratch buffer through which texts go to the host's conversions: 5000 units, the
// capacity passed along. One more unit, never written and so always null, stops a reader of
// a rewritten text that filled all 5000 units without its null.
class WorkBuffer {
 public:
  static constexpr int32_t kCapacity = 5000;
  explicit WorkBuffer(char16_t* units) : units_(units) {}
  char16_t* Data() const { return units_; }
  // Copies `text` whole with its null; false when it does not fit.
  bool Load(std::u16string_view text) const;
  // The text now in the buffer, at most kCapacity characters.
  std::u16string_view Text() const;

 private:
  char16_t* units_;
};

// The work buffers of one checking, one per slot and one for the snapped resistance: a mended
// field stays in its slot's buffer until the text is written back, so nothing is allocated
// and nothing copied twice. Some 100 KB, most of which is never touched.
class CheckingBuffers {
 public:
  WorkBuffer ForSlot(int slot) { return WorkBuffer(units_[slot]); }
  WorkBuffer ForSnapping() { return WorkBuffer(units_[kMaxSlotCount]); }

 private:
  char16_t units_[kMaxSlotCount + 1][WorkBuffer::kCapacity + 1] = {};
};

// Each rule mends one field the text has, a view that it points at its replacement or at its
// work buffer. A fault of a host conversion ends the checking with the fault's code, except
// where the series rule reads the resistance.

// Engineering notation, rewritten in the host's form; unreadable, NaN or not above zero takes
// the replacement. A field too long for the work buffer counts as unreadable.
Refusal CheckNotationField(std::u16string_view& field, std::u16string_view replacement,
                           WorkBuffer work, const Conversions& conversions);
// A plain number above zero stays as typed; anything else takes the replacement.
void CheckPositiveField(std::u16string_view& field, std::u16string_view replacement,
                        char16_t separator);
// A plain number above 0 and below 100 stays as typed; anything else takes the replacement.
void CheckPercentField(std::u16string_view& field, std::u16string_view replacement,
                       char16_t separator);
// Exactly "true" or "false" stays; anything else takes the replacement.
void CheckFlagField(std::u16string_view& field, std::u16string_view replacement);
// The series name in `series`, and the snapping of `resistance` (as the notation rule left it,
// in `resistanceWork` when that rule rewrote it) to that series, formatted and rewritten in
// `work`. An unknown name, or a resistance the host cannot read, takes the replacement.
Refusal CheckSeriesField(std::u16string_view& series, std::u16string_view& resistance,
                         WorkBuffer resistanceWork, std::u16string_view replacement,
                         WorkBuffer work, const Conversions& conversions);

}  // namespace kovrim
