// The measured calls: each export's call on records of its own, its floor on a copy of them,
// and the check that both write the same bytes, made once before any timing: a floor that
// silently differs from its export would make the ratio meaningless. The step floors are then
// timed on the export's records.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "bench/floors.h"
#include "refhost/plugin.h"

namespace bench {

struct Case {
  const char* name;
  double goal;                       // the ratio aimed at
  std::function<void()> call;        // one call of the export
  std::function<void()> floor;       // the same work inline
  std::function<bool()> sameBytes;   // after one call of each: the same bytes written
  // Once the bytes are found the same: a floor that is then timed on the export's own records
  // moves to them (see StepPair).
  std::function<void()> afterCheck = nullptr;
  // The step floors: `floor` compiled at its other placements (kFloorPlacements), timed beside
  // it; `floor` is the one whose bytes are checked.
  std::vector<std::function<void()>> otherPlacements = {};
};

// The records every case works on; they stay where they are while the cases run.
class Workloads {
 public:
  Workloads(const refhost::Exports& api, HWND window, void* numlib);
  ~Workloads();
  Workloads(const Workloads&) = delete;
  Workloads& operator=(const Workloads&) = delete;

  std::vector<Case>& Cases() { return cases_; }

 private:
  struct Records;
  void AddSimulation(const refhost::Exports& api);
  void AddElements(const refhost::Exports& api);
  void AddChecking(const refhost::Exports& api);
  void AddTexts(const refhost::Exports& api);
  void AddCatalogue(const refhost::Exports& api);
  void AddBinding(const refhost::Exports& api, HWND window, void* numlib);

  std::unique_ptr<Records> records_;
  std::vector<Case> cases_;
};

}  // namespace bench
