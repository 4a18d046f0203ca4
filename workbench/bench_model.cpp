// The bench's calls of the exports.
#include "workbench/bench_model.h"

#include <algorithm>

#include <cstdio>

#include "kovhost/instance_setup.h"
#include "refhost/catalogue_text.h"
#include "refhost/host_arrays.h"
#include "refhost/seh.h"
#include "refhost/values_check.h"
#include "text/utf8.h"

namespace workbench {

namespace {

// Holds what a host holds for the plug-in and turns calls of its exports into changed records and
// lines for the report callback. The constructor makes the palette items and binds the first
// language; Place builds an instance, which CheckAndStore and SetSetting then change through
// ParText and Visual reads. Bitmaps stay raw handles that go back through SupImage, for items in
// ReleasePictures and for instances in Remove. A nonzero code from Refused becomes a report line,
// and the caller gets null, an empty list or an absent control, except that a refused DonneCompo
// still leaves the instance placed.
std::u16string FieldText(const KovUtf16* field, size_t size) {
  std::u16string text;
  for (size_t i = 0; i < size && field[i]; ++i) text += field[i];
  return text;
}

std::u16string RefusalLine(const char* what, uint32_t code) {
  char line[160];
  std::snprintf(line, sizeof line, "Kovrim.dll refused %s with exception 0x%08X", what, static_cast<unsigned>(code));
  return text::FromUtf8(line);
}

}  // namespace

// Built from the record at each call. Find and Remove compare this text, so Name and Number
// together must stay unique: with duplicates the first in the list wins.
std::u16string Instance::Name() const {
  return FieldText(record.Name, 10) + text::FromUtf8(std::to_string(record.Number));
}

// The items must exist before SetLanguage runs, because FetchCatalogue only fills names into
// entries already in items_.
BenchModel::BenchModel(std::function<void(const std::u16string&)> report) : report_(std::move(report)) {
  for (int32_t kind = 0; kind < 6; ++kind) {
    PaletteItem item{kind, u"", nullptr};
    if (auto imag = host_.Api().ImagCompo) {
      void* bitmap = nullptr;
      imag(kind + 1, &bitmap, 0);  // entry 0 is the page, entries 1 to 6 the kinds
      item.picture = static_cast<HBITMAP>(bitmap);
    }
    items_.push_back(item);
  }
  SetLanguage(9);
}

// Remove erases the first instance of the given name, which is the front one here, so each pass
// shortens the list.
BenchModel::~BenchModel() {
  while (!instances_.empty()) Remove(instances_.front().Name());
  ReleasePictures();
}

void BenchModel::ReleasePictures() {
  for (PaletteItem& item : items_) {
    void* bitmap = item.picture;
    if (bitmap && host_.Api().SupImage) host_.Api().SupImage(&bitmap);
    item.picture = static_cast<HBITMAP>(bitmap);
  }
}

void BenchModel::SetLanguage(uint16_t lang) {
  lang_ = lang;
  host_.Bind(lang);
  FetchCatalogue();
  PassOnReports();
}

void BenchModel::SetMathLibrary(bool present) {
  if (present)
    host_.Bind(lang_);
  else
    host_.BindWithoutMathLibrary(lang_);
  PassOnReports();
}

void BenchModel::FetchCatalogue() {
  // "P" page ";" then "I" item ";" for the six kinds in order.
  const std::u16string text = refhost::CatalogueText(host_.Plugin(), lang_);
  const std::vector<std::u16string> fields = refhost::SplitFields(text);
  pageName_.clear();
  size_t item = 0;
  for (const std::u16string& f : fields) {
    if (f.empty()) continue;
    if (f[0] == u'P') pageName_ = f.substr(1);
    if (f[0] == u'I' && item < items_.size()) items_[item++].name = f.substr(1);
  }
}

// Works on a copy of the list and counts on it only growing: with three reports and reportsPassed_
// at 1, entries 1 and 2 are passed on.
void BenchModel::PassOnReports() {
  const std::vector<std::u16string> reports = host_.ReportWindow().Reports();
  for (; reportsPassed_ < reports.size(); ++reportsPassed_) report_(u"Kovrim.dll reported: " + reports[reportsPassed_]);
}

const Instance* BenchModel::Find(const std::u16string& name) const {
  for (const Instance& i : instances_)
    if (i.Name() == name) return &i;
  return nullptr;
}

Instance* BenchModel::Find(const std::u16string& name) {
  // The cast is valid because this overload runs only on a model that is not const.
  return const_cast<Instance*>(static_cast<const BenchModel*>(this)->Find(name));
}

Instance* BenchModel::Place(int32_t kind, POINT at, uint16_t number) {
  const refhost::Exports& api = host_.Api();
  if (!api.MakeCompo || !api.DonneCompo) {
    report_(u"Kovrim.dll lacks MakeCompo or DonneCompo: nothing placed");
    return nullptr;
  }
  refhost::HostArrayOf<TCompoRec> compos(1);
  if (number == 0) number = nextNumber_;
  kovhost::StartInstanceRecord(compos[0], kind, number);
  uint32_t refusal = refhost::Refused([&] { api.MakeCompo(0, 0, compos.Variable(), 0, 0, 0, lang_); });
  if (refusal) {
    report_(RefusalLine("MakeCompo", refusal));
    return nullptr;
  }
  Instance instance;
  instance.record = compos[0];
  instance.at = at;
  void* bitmap = nullptr;
  refusal = refhost::Refused([&] { api.DonneCompo(&bitmap, &instance.record, 1); });
  // Placing goes on after this refusal; the symbol is then null unless a bitmap was delivered
  // before it.
  if (refusal) report_(RefusalLine("DonneCompo", refusal));
  instance.symbol = static_cast<HBITMAP>(bitmap);
  const std::vector<kovhost::SlotLabel> rows = FormRows(kind);
  for (size_t slot = 0; slot < rows.size() && slot < KOVRIM_PARTEXT_FIELDS; ++slot)
    refhost::SetField(instance.record.ParText[slot], rows[slot].defaultValue.c_str());
  // An opened netlist may bring numbers in any order: 7 moves a counter of 3 to 8, while 2 leaves
  // a counter of 5 alone.
  nextNumber_ = std::max<uint16_t>(nextNumber_, static_cast<uint16_t>(number + 1));
  instances_.push_back(instance);
  PassOnReports();
  return &instances_.back();
}

void BenchModel::Remove(const std::u16string& name) {
  for (auto it = instances_.begin(); it != instances_.end(); ++it) {
    if (it->Name() != name) continue;
    void* bitmap = it->symbol;
    if (bitmap && host_.Api().SupImage) host_.Api().SupImage(&bitmap);
    instances_.erase(it);
    return;
  }
}

std::vector<kovhost::SlotLabel> BenchModel::FormRows(int32_t kind) const {
  return kovhost::SlotLabels(host_, kind, lang_);
}

std::vector<std::u16string> BenchModel::Values(const Instance& instance) const {
  std::vector<std::u16string> values;
  const size_t rows = FormRows(instance.record.Kind).size();
  for (size_t slot = 0; slot < rows && slot < KOVRIM_PARTEXT_FIELDS; ++slot)
    values.push_back(FieldText(instance.record.ParText[slot], KOVRIM_PARTEXT_CHARS));
  return values;
}

std::vector<FieldCheck> BenchModel::CheckAndStore(Instance& instance, const std::vector<std::u16string>& typed) {
  std::u16string text;
  // Each field is closed by a semicolon, so "10" and "5" are sent as "10;5;".
  for (const std::u16string& field : typed) text += field + u";";
  const refhost::ValuesCheck check = refhost::CheckValues(host_.Plugin(), text, 1000, instance.record.Kind, lang_);
  PassOnReports();
  if (check.refusal) {
    report_(RefusalLine("CtlValCompo", check.refusal));
    return {};
  }
  std::vector<FieldCheck> fields;
  for (size_t i = 0; i < typed.size(); ++i)
    fields.push_back({typed[i], i < check.fieldsAfter.size() ? check.fieldsAfter[i] : typed[i]});
  // All results are checked before the first is stored, so a failure leaves ParText wholly
  // unchanged. A length equal to the field size is refused too, since the final null needs a
  // place.
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].result.size() >= KOVRIM_PARTEXT_CHARS || i >= KOVRIM_PARTEXT_FIELDS) {
      report_(u"value " + text::FromUtf8(std::to_string(i)) + u" \"" + fields[i].result +
              u"\" is longer than the 15 characters of a ParText field: nothing stored");
      return {};
    }
  }
  for (size_t i = 0; i < fields.size(); ++i) refhost::SetField(instance.record.ParText[i], fields[i].result.c_str());
  return fields;
}

VisualControl BenchModel::Visual(const Instance& instance) {
  VisualControl control;
  auto visual = host_.Api().TypeCompoVisual;
  if (!visual) return control;
  int32_t result = 0;
  const uint32_t refusal = refhost::Refused([&] { result = visual(instance.record, &control.record, 0); });
  PassOnReports();
  if (refusal) report_(RefusalLine("TypeCompoVisual", refusal));
  control.present = !refusal && result == 3;
  return control;
}

void BenchModel::SetSetting(Instance& instance, int setting) {
  // Stored as decimal text without a pass through CtlValCompo; the next call of Visual hands the
  // changed record to the plug-in.
  refhost::SetField(instance.record.ParText[3], text::FromUtf8(std::to_string(setting)).c_str());
}

}  // namespace workbench
