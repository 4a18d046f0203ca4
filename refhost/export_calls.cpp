// The cases of refhost/export_calls.h.
#include "refhost/export_calls.h"

namespace refhost {

namespace {

// Builds the list of pointer cases for the plug-in's exports. Each entry names a call and one of
// its pointer arguments, gives the code expected when that argument is null, and holds a lambda
// that makes the call. The lambda passes the named argument through the Pick it is given and the
// others as valid addresses into the caller's Records. CalCompo goes through Step, which has a
// Pick for each of its pointer arguments.
constexpr uint32_t kAccessViolation = EXCEPTION_ACCESS_VIOLATION;

// Makes one CalCompo call with each pointer filtered by its own Pick, so a case chooses its
// argument by the position in which it puts p, with v in the rest. The order of the Picks is
// therefore part of the table below: swapping two would still compile but test the wrong argument.
// The LastVoltages and OutValue cases pass mode 2, the other seven mode 5.
uint8_t Step(const Exports& api, Records& r, uint32_t mode, const Pick& compos,
             const Pick& elems, const Pick& currents, const Pick& lastVoltages, const Pick& out,
             const Pick& voltages, const Pick& temps, const Pick& msg, const Pick& status) {
  // Arrays go in as the address of the host variable, while out and status are addresses of plain
  // fields. msg has room for 401 characters, one more than the 400 passed with it.
  return api.CalCompo(mode, compos(r.compos.Variable()), elems(r.elems.Variable()), 9, 0, 0,
                      currents(r.currents.Variable()), lastVoltages(r.lastVoltages.Variable()),
                      out(&r.out), voltages(r.voltages.Variable()), 0, 0,
                      temps(r.temps.Variable()), ExtendedSlot(0), ExtendedSlot(25),
                      ExtendedSlot(1e-3L), 0, msg(r.msg), 400, 0, status(&r.status), TUnused8{});
}

}  // namespace

// The cases hold no records of their own: Records and Pick arrive when run is called, so one list
// serves any number of runs. The third field is kAccessViolation where null faults, KOVRIM_E_RANGE
// where it is refused as an empty array, and 0 where no exception is expected.
std::vector<PointerCase> PointerCases() {
  using A = const Exports&;
  using R = Records&;
  using P = const Pick&;
  // The lambdas capture v by value, which copies the Pick itself, so they do not depend on this
  // local reference after the function returns.
  const Pick& v = kValidPointer;
  return {
      {"PElectro", "Modules", 0, [](A api, R r, P p) { api.PElectro(nullptr, r.window, 9, p(r.modules.Variable()), 0); }},
      {"GetCompo", "Dest", kAccessViolation, [](A api, R r, P p) { api.GetCompo(p(r.text), 500, 9, 0); }},
      {"PrintCompo", "Dest", kAccessViolation, [](A api, R r, P p) {
         api.PrintCompo(0, p(r.text), 500, 1, 9, 0, &r.lineA, &r.lineB, &r.endFlag, 0); }},
      {"PrintCompo", "LineValueA", kAccessViolation, [](A api, R r, P p) {
         api.PrintCompo(0, r.text, 500, 1, 9, 0, p(&r.lineA), &r.lineB, &r.endFlag, 0); }},
      {"PrintCompo", "LineValueB", kAccessViolation, [](A api, R r, P p) {
         api.PrintCompo(0, r.text, 500, 1, 9, 0, &r.lineA, p(&r.lineB), &r.endFlag, 0); }},
      {"PrintCompo", "EndFlag", kAccessViolation, [](A api, R r, P p) {
         api.PrintCompo(0, r.text, 500, 1, 9, 0, &r.lineA, &r.lineB, p(&r.endFlag), 0); }},
      {"GetValCompo", "Dest", kAccessViolation, [](A api, R r, P p) { api.GetValCompo(p(r.text), 500, 0, 9); }},
      {"DonneCompo", "Bitmap", kAccessViolation, [](A api, R r, P p) {
         api.DonneCompo(p(&r.bitmap), &r.compos[0], 1);
         // Gives back the picture that DonneCompo has just stored, so repeated valid runs do not
         // pile up bitmaps. An exception in DonneCompo leaves the lambda before this call.
         api.SupImage(&r.bitmap); }},
      {"DonneCompo", "Compo", kAccessViolation, [](A api, R r, P p) {
         api.DonneCompo(&r.bitmap, p(&r.compos[0]), 1);
         api.SupImage(&r.bitmap); }},
      {"SupImage", "Bitmap", kAccessViolation, [](A api, R r, P p) {
         // SupImage needs a picture to give back, so one is fetched first through the valid
         // address; only the second call sees the picked pointer.
         api.ImagCompo(0, &r.bitmap, 0);
         api.SupImage(p(&r.bitmap)); }},
      {"MakeCompo", "Compos", KOVRIM_E_RANGE, [](A api, R r, P p) { api.MakeCompo(0, 0, p(r.compos.Variable()), 0, 0, 0, 9); }},
      {"ChangeCompo", "Compos", KOVRIM_E_RANGE, [](A api, R r, P p) { api.ChangeCompo(0, 0, 0, p(r.compos.Variable()), 0, 0, 9); }},
      {"NumChgCompo", "Compos", KOVRIM_E_RANGE, [](A api, R r, P p) { api.NumChgCompo(0, 0, 0, p(r.compos.Variable()), 0, 0, 0, 0, 0); }},
      {"TypeCompoVisual", "Visual", kAccessViolation, [](A api, R r, P p) { api.TypeCompoVisual(r.compos[0], p(&r.visual), 0); }},
      {"InitParCompo", "ElemSlot", kAccessViolation, [](A api, R r, P p) {
         // InitParCompo moves the slot variable on to its last element. Without the reset, a
         // second run on the same Records would start from there and could leave the two entries
         // of initElems.
         r.slot = 0;
         api.InitParCompo(0, 0, p(&r.slot), r.compos.Variable(), r.initElems.Variable(), 0, &r.counter, 0, 9, nullptr, 0); }},
      {"InitParCompo", "Compos", KOVRIM_E_RANGE, [](A api, R r, P p) {
         r.slot = 0;
         api.InitParCompo(0, 0, &r.slot, p(r.compos.Variable()), r.initElems.Variable(), 0, &r.counter, 0, 9, nullptr, 0); }},
      {"InitParCompo", "Elems", KOVRIM_E_RANGE, [](A api, R r, P p) {
         r.slot = 0;
         api.InitParCompo(0, 0, &r.slot, r.compos.Variable(), p(r.initElems.Variable()), 0, &r.counter, 0, 9, nullptr, 0); }},
      {"InitParCompo", "ElemCounter", kAccessViolation, [](A api, R r, P p) {
         r.slot = 0;
         api.InitParCompo(0, 0, &r.slot, r.compos.Variable(), r.initElems.Variable(), 0, p(&r.counter), 0, 9, nullptr, 0); }},
      {"InitParCompo", "Values", 0, [](A api, R r, P p) {  // null: error 6 is reported
         r.slot = 0;
         // The values go in by value, as the address of element 0, unlike the arrays passed
         // through Variable(). The final argument is 1 here and 0 in the other InitParCompo cases,
         // which pass nullptr for the values.
         api.InitParCompo(0, 0, &r.slot, r.compos.Variable(), r.initElems.Variable(), 0, &r.counter, 0, 9, p(r.values.First()), 1); }},
      {"CtlValCompo", "Text", kAccessViolation, [](A api, R r, P p) {
         // Written anew before each call, because r.text starts empty and other cases use the same
         // buffer as their destination.
         std::wcscpy(r.text, L"1k;0.25;E12;50;false;");
         api.CtlValCompo(p(r.text), 500, 1, 9, 0, 0, 0); }},
      {"CalCompo", "Compos", KOVRIM_E_RANGE, [v](A api, R r, P p) { Step(api, r, 5, p, v, v, v, v, v, v, v, v); }},
      {"CalCompo", "Elems", KOVRIM_E_RANGE, [v](A api, R r, P p) { Step(api, r, 5, v, p, v, v, v, v, v, v, v); }},
      {"CalCompo", "Currents", KOVRIM_E_RANGE, [v](A api, R r, P p) { Step(api, r, 5, v, v, p, v, v, v, v, v, v); }},
      {"CalCompo", "LastVoltages", KOVRIM_E_RANGE, [v](A api, R r, P p) { Step(api, r, 2, v, v, v, p, v, v, v, v, v); }},
      {"CalCompo", "OutValue", kAccessViolation, [v](A api, R r, P p) { Step(api, r, 2, v, v, v, v, p, v, v, v, v); }},
      {"CalCompo", "Voltages", KOVRIM_E_RANGE, [v](A api, R r, P p) { Step(api, r, 5, v, v, v, v, v, p, v, v, v); }},
      {"CalCompo", "Temps", KOVRIM_E_RANGE, [v](A api, R r, P p) { Step(api, r, 5, v, v, v, v, v, v, p, v, v); }},
      {"CalCompo", "MsgBuf", kAccessViolation, [v](A api, R r, P p) {
         // Clears any message from an earlier step on the same records, so that this step meets an
         // empty buffer as it would in fresh ones.
         r.msg[0] = 0;
         Step(api, r, 5, v, v, v, v, v, v, v, p, v); }},
      {"CalCompo", "StepStatus", kAccessViolation, [v](A api, R r, P p) { Step(api, r, 5, v, v, v, v, v, v, v, v, p); }},
      {"CalOpera", "Elems", KOVRIM_E_RANGE, [](A api, R r, P p) {
         api.CalOpera(0, p(r.elems.Variable()), r.voltages.Variable(), 0, 9, 0, 0, 0, &r.op, 0, 0,
                      ExtendedSlot(0), ExtendedSlot(25), TUnused24{}, r.temps.Variable()); }},
      {"CalOpera", "Voltages", KOVRIM_E_RANGE, [](A api, R r, P p) {
         // The seventh argument is 1 here and 0 in the other CalOpera cases. Records keeps its
         // varistor in elems[1], and that is the kind whose operating point reads the voltage; the
         // standard element in elems[0] would not exercise this pointer.
         api.CalOpera(0, r.elems.Variable(), p(r.voltages.Variable()), 0, 9, 0, 1, 0, &r.op, 0, 0,
                      ExtendedSlot(0), ExtendedSlot(25), TUnused24{}, r.temps.Variable()); }},
      {"CalOpera", "Op", kAccessViolation, [](A api, R r, P p) {
         api.CalOpera(0, r.elems.Variable(), r.voltages.Variable(), 0, 9, 0, 0, 0, p(&r.op), 0, 0,
                      ExtendedSlot(0), ExtendedSlot(25), TUnused24{}, r.temps.Variable()); }},
      {"CalOpera", "Temps", KOVRIM_E_RANGE, [](A api, R r, P p) {
         api.CalOpera(0, r.elems.Variable(), r.voltages.Variable(), 0, 9, 0, 0, 0, &r.op, 0, 0,
                      ExtendedSlot(0), ExtendedSlot(25), TUnused24{}, p(r.temps.Variable())); }},
  };
}

}  // namespace refhost
