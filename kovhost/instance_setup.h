// A new instance of a kind as a host makes one: MakeCompo names it and sets its points, the
// user's values are completed with the edit form's defaults, checked with CtlValCompo and
// stored slot by slot in its ParText fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kovhost/field_outcome.h"
#include "kovhost/host_session.h"
#include "kovrim.h"

namespace kovhost {

struct PreparedInstance {
  int status = 0;         // an exit code; 0 when the instance is ready
  TCompoRec record{};
  std::u16string typed;   // the values text as handed to CtlValCompo (completed, series named)
  std::u16string checked; // after CtlValCompo (or as typed when it is missing)
  std::vector<SlotLabel> labels;       // of the kind's edit form
  std::vector<FieldOutcome> outcomes;  // per field, what the check did; empty when unchecked
};

// A record as the host fills it before MakeCompo: its own code for the instance, the kind
// and the number.
void StartInstanceRecord(TCompoRec& record, int32_t kind, uint16_t number);

PreparedInstance PrepareInstance(HostSession& host, int32_t kind, const std::u16string& values,
                                 uint16_t lang, uint16_t number = 1);

// Name up to its first null.
std::u16string NameText(const TCompoRec& record);
// The displayed name of an instance: NameText, then Number.
std::string InstanceName(const TCompoRec& record);

}  // namespace kovhost
