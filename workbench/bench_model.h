// The host side of the bench, without windows: the plug-in bound in a language, its catalogue
// page with the six items and their pictures, the instances placed on the canvas with their
// symbols, values and on-screen control, and the plug-in's reports. Every call goes through
// the exports, as a host makes them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "kovhost/descriptor_labels.h"
#include "kovhost/host_session.h"
#include "kovrim.h"

namespace workbench {

struct PaletteItem {
  int32_t kind;
  std::u16string name;     // from the catalogue text, in the current language
  HBITMAP picture = nullptr;  // ImagCompo of entry kind + 1; given back through SupImage
};

struct Instance {
  TCompoRec record{};         // as MakeCompo, DonneCompo and the edit form left it
  POINT at{};                 // the symbol's top-left corner on the canvas, unscaled pixels
  HBITMAP symbol = nullptr;   // DonneCompo; given back through SupImage
  std::u16string Name() const;  // Name up to its first null, then Number
};

// One field of an edit form after OK: what the user typed and what CtlValCompo made of it.
struct FieldCheck {
  std::u16string typed;
  std::u16string result;
  bool Mended() const { return typed != result; }
};

struct VisualControl {
  bool present = false;  // TypeCompoVisual gave 3
  TVisualRec record{};
};

class BenchModel {
 public:
  // `report` receives every line for the status list: the plug-in's reports to the host
  // window and the bench's own notes of refusals and failures.
  explicit BenchModel(std::function<void(const std::u16string&)> report);
  ~BenchModel();
  BenchModel(const BenchModel&) = delete;
  BenchModel& operator=(const BenchModel&) = delete;

  kovhost::HostSession& Host() { return host_; }
  uint16_t Language() const { return lang_; }
  // PElectro in the language, then every text fetched again.
  void SetLanguage(uint16_t lang);
  // Binds again without the math library (off) or with it (on).
  void SetMathLibrary(bool present);

  const std::u16string& PageName() const { return pageName_; }
  const std::vector<PaletteItem>& Items() const { return items_; }

  std::list<Instance>& Instances() { return instances_; }
  Instance* Find(const std::u16string& name);
  const Instance* Find(const std::u16string& name) const;
  // MakeCompo, DonneCompo with points, the defaults of the edit form into ParText; numbered
  // `number` (an opened netlist's, unique there) or else the next one. Null (with a report)
  // when the plug-in refused.
  Instance* Place(int32_t kind, POINT at, uint16_t number = 0);
  void Remove(const std::u16string& name);
  // A new circuit: the next instance is Res1 again (once every instance is removed).
  void RestartNumbers() { if (instances_.empty()) nextNumber_ = 1; }

  // The edit form's rows of a kind in the current language (GetValCompo).
  std::vector<kovhost::SlotLabel> FormRows(int32_t kind) const;
  // The values of the instance, slot by slot, for as many slots as its form has.
  std::vector<std::u16string> Values(const Instance& instance) const;
  // CtlValCompo on the typed fields; the results are stored in ParText. Empty (with a
  // report) when the plug-in refused or a result does not fit into a field.
  std::vector<FieldCheck> CheckAndStore(Instance& instance, const std::vector<std::u16string>& typed);
  // TypeCompoVisual for the instance.
  VisualControl Visual(const Instance& instance);
  // The control moved: slot 3 of the instance takes the new setting.
  void SetSetting(Instance& instance, int setting);

  // Passes on the plug-in's reports not passed on yet.
  void PassOnReports();
  void Note(const std::u16string& line) { report_(line); }

 private:
  void FetchCatalogue();
  void ReleasePictures();

  std::function<void(const std::u16string&)> report_;
  kovhost::HostSession host_;
  uint16_t lang_ = 9;
  size_t reportsPassed_ = 0;
  std::u16string pageName_;
  std::vector<PaletteItem> items_;
  std::list<Instance> instances_;  // stable addresses for the views
  uint16_t nextNumber_ = 1;  // Res1, Res2, ... across the kinds: one name prefix
};

}  // namespace workbench
