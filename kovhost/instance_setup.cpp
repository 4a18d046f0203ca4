// Making an instance ready for InitParCompo.
#include "kovhost/instance_setup.h"

#include "kovhost/console.h"
#include "kovhost/descriptor_labels.h"
#include "kovhost/exit_codes.h"
#include "refhost/host_arrays.h"
#include "refhost/seh.h"
#include "refhost/values_check.h"
#include "text/utf8.h"

namespace kovhost {

// The bound of 10 comes first in the test, so a name that fills the whole array without a null is
// not read past its end.
std::u16string NameText(const TCompoRec& record) {
  std::u16string name;
  for (size_t i = 0; i < 10 && record.Name[i]; ++i) name += static_cast<char16_t>(record.Name[i]);
  return name;
}

// The name "Res" with Number 1 gives "Res1".
std::string InstanceName(const TCompoRec& record) { return text::ToUtf8(NameText(record)) + std::to_string(record.Number); }

void StartInstanceRecord(TCompoRec& record, int32_t kind, uint16_t number) {
  // A 16-bit number changes only the low half, so different numbers give different codes: number 1
  // gives 0x4B000001.
  record.CompoCode = 0x4B000000u + number;
  record.Kind = static_cast<uint16_t>(kind);
  record.Number = number;
}

// Callers must test status before using record: it is filled only at the very end, so a refusal or
// a value that does not fit leaves it zeroed, even when typed or labels are already set.
PreparedInstance PrepareInstance(HostSession& host, int32_t kind, const std::u16string& values,
                                 uint16_t lang, uint16_t number) {
  PreparedInstance p;
  refhost::HostArrayOf<TCompoRec> compos(1);
  StartInstanceRecord(compos[0], kind, number);
  if (auto make = host.Api().MakeCompo) {
    const uint32_t refusal = refhost::Refused([&] { make(0, 0, compos.Variable(), 0, 0, 0, lang); });
    if (refusal) {
      ReportRefusal("MakeCompo", refusal);
      p.status = kExitRefused;
      return p;
    }
  } else {
    ReportMissingExport("MakeCompo");
    ErrLine("kovhost: the instance is named \"Res\" by the host instead");
    refhost::SetField(compos[0].Name, u"Res");
  }

  // The labels come before HandOver, which needs them to complete the typed values.
  p.labels = SlotLabels(host, kind, lang);
  const ValuesHandOver handOver = HandOver(values, p.labels);
  p.typed = handOver.text;
  p.checked = p.typed;
  if (host.Api().CtlValCompo) {
    const refhost::ValuesCheck check = refhost::CheckValues(host.Plugin(), p.typed, 1000, kind, lang);
    // Reports are shown before the refusal is tested, so they appear even when the check fails.
    host.ShowReports();
    if (check.refusal) {
      ReportRefusal("CtlValCompo", check.refusal);
      p.status = kExitRefused;
      return p;
    }
    p.checked = check.textAfter;
    p.outcomes = FieldOutcomes(handOver.typed, check.fieldsBefore, check.fieldsAfter, p.labels, kind);
  } else {
    ReportMissingExport("CtlValCompo");
    ErrLine("kovhost: the values are used unchecked");
  }

  // The checked text is split, not the typed one, so the record stores what CtlValCompo gave back.
  const std::vector<std::u16string> fields = refhost::SplitFields(p.checked);
  // This limit also keeps the index into ParText below within the array.
  if (fields.size() > KOVRIM_PARTEXT_FIELDS) {
    ErrLine("kovhost: an instance holds at most 20 values; the text has " + std::to_string(fields.size()));
    p.status = kExitUsage;
    return p;
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    // A length equal to KOVRIM_PARTEXT_CHARS is refused too, which leaves room for the closing
    // null.
    if (fields[i].size() >= KOVRIM_PARTEXT_CHARS) {
      ErrLine("kovhost: value " + std::to_string(i) + " \"" + text::ToUtf8(fields[i]) +
              "\" is longer than the 15 characters of a ParText field");
      p.status = kExitUsage;
      return p;
    }
    refhost::SetField(compos[0].ParText[i], fields[i].c_str());
  }
  p.record = compos[0];
  return p;
}

}  // namespace kovhost
