// Setting up the visual control from the instance's setting and logarithmic flag.
#include "catalogue/visual_control.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "host/bounded_text.h"
#include "host/error_texts.h"
#include "host/languages.h"
#include "host/refusal.h"
#include "kinds/kind_table.h"

namespace kovrim {

namespace {

// The conversion reads the setting from a scratch buffer of 10000 bytes.
constexpr int kScratchUnits = 10000 / sizeof(char16_t);
// Characters kept of the caption, not counting the null, so VisCaption needs room for 31 units.
constexpr int kCaptionChars = 30;

// The view points into `compo` and carries no null of its own, so it must not outlive the record
// or go to a reader that expects one.
std::u16string_view SlotText(const TCompoRec& compo, int slot) {
  const char16_t* field = compo.ParText[slot];
  return {field, static_cast<size_t>(BoundedLength(field, KOVRIM_PARTEXT_CHARS))};
}

Refusal RoundedSetting(long double value, int32_t& setting) {
  if (std::isnan(value)) return RefuseConversion();
  const long double rounded = RoundHalfToEven(value);
  // Tested after rounding, so 2147483647.4 passes and 2147483647.5, which rounds up to 2147483648,
  // is refused. Infinities fail here too.
  if (!(rounded >= -2147483648.0L && rounded <= 2147483647.0L)) return RefuseConversion();
  setting = static_cast<int32_t>(rounded);
  return kAccepted;
}

}  // namespace

long double RoundHalfToEven(long double value) {
  const long double down = std::floor(value);
  const long double fraction = value - down;
  if (fraction > 0.5L) return down + 1;
  if (fraction < 0.5L) return down;
  // Only an exact half gets here: -2.5 has floor -3, whose remainder is -1, so it goes up to -2.
  // Comparing with 0 rather than 1 keeps negative odd floors right.
  return std::fmod(down, 2.0L) == 0 ? down : down + 1;
}

Refusal FillVisualControl(const TCompoRec& compo, TVisualRec& visual, const VisualControlHost& host,
                          int32_t& result) {
  // Set before the first return, so a refusal also leaves kNoVisual behind.
  result = kNoVisual;
  if (compo.Kind != rkVariable && compo.Kind != rkPotentiometer) return kAccepted;
  const StrKyvToFloatFn strKyvToFloat = host.lookUpStrKyvToFloat();
  if (strKyvToFloat == nullptr) {
    host.report(errors::kVisualNoStrKyvToFloat);
    return kAccepted;
  }

  const KindRow& table = KindRowFor(compo.Kind);
  visual.VisColor = 0xFFFFFF;  // white
  // The comparison is exact: "True" or an empty slot gives the 1 to 99 range.
  const bool logarithmic = SlotText(compo, table.SlotOf(kParLogarithmic)) == u"true";
  visual.VisHigh = logarithmic ? 90.0 : 99.0;
  visual.VisLow = logarithmic ? 10.0 : 1.0;
  std::fill(std::begin(visual.VisAux), std::end(visual.VisAux), uint8_t{0});

  // The setting with its null; the conversion reads no further.
  char16_t scratch[kScratchUnits];
  const std::u16string_view setting = SlotText(compo, table.SlotOf(kParSetting));
  std::copy(setting.begin(), setting.end(), scratch);
  scratch[setting.size()] = u'\0';
  int32_t rounded = 0;
  // A refusal leaves here with VisSetting, the caption and the flags still as the caller passed
  // them.
  KOVRIM_PASS_ON(RoundedSetting(strKyvToFloat(scratch), rounded));
  visual.VisSetting = rounded;

  visual.VisKind = 3;
  const std::u16string_view caption = host.text(text::kVisualCaption);
  const size_t captionLength = std::min<size_t>(caption.size(), kCaptionChars);
  std::copy_n(caption.data(), captionLength, visual.VisCaption);
  visual.VisCaption[captionLength] = u'\0';
  visual.VisFlagA = 1;
  visual.VisFlagB = 0;
  result = kVisualFilled;
  return kAccepted;
}

}  // namespace kovrim
