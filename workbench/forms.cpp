// The edit form of an instance, built from its kind's descriptor, and the small run form.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "circuit/netlist.h"
#include "circuit/spice_number.h"
#include "kovhost/plot_axis.h"
#include "text/number_text.h"

#include "circuit/probes.h"
#include "circuit/step_time.h"
#include "kovhost/arguments.h"
#include "text/utf8.h"
#include "workbench/bench_window.h"
#include "workbench/netlist_document.h"
#include "workbench/drawing.h"

namespace workbench {

namespace {

// The form's columns: a label or unit wider than its limit wraps; the notes of mended fields.
constexpr int kMostLabelWidth = 230, kMostUnitWidth = 150, kFieldWidth = 100, kNoteWidth = 140;
// Used both behind the text and for the brush that fills the rest of the field, so that the two
// match.
constexpr COLORREF kMendedBackground = RGB(255, 230, 120);

// A source's netlist text as the form's two rows: the waveform's name and its numbers.
std::pair<std::string, std::string> SplitSource(const std::string& value) {
  // The waveform's name lies between the last blank before the bracket and the bracket itself:
  // "sin(0 1 1k)" gives "sin" and "0 1 1k". Without a closing bracket the numbers run to the end
  // of the text.
  const size_t open = value.rfind('(');
  if (open != std::string::npos) {
    size_t start = value.find_last_of(' ', open);
    start = start == std::string::npos ? 0 : start + 1;
    const std::string kind = LowerCase(value.substr(start, open - start));
    const size_t close = value.find(')', open);
    return {kind, value.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1)};
  }
  std::string numbers = value;
  // A leading DC and the blanks after it are dropped, so "DC 10" and a bare "10" both give "dc"
  // and "10".
  if (numbers.size() > 2 && (numbers[0] == 'D' || numbers[0] == 'd') && (numbers[1] == 'C' || numbers[1] == 'c'))
    numbers = numbers.substr(numbers.find_first_not_of(' ', 2) == std::string::npos ? 2 : numbers.find_first_not_of(' ', 2));
  return {"dc", numbers};
}

// The way back from SplitSource: "pulse" and "0 5 1u" become "PULSE(0 5 1u)". Nothing is checked
// here; StorePartValues has the netlist reader judge the result.
std::string JoinSource(const std::string& kind, const std::string& numbers) {
  if (kind == "dc") return "DC " + numbers;
  return UpperCase(kind) + "(" + numbers + ")";
}

// The edit form of a host part: its value in the netlist's notation.
std::vector<kovhost::SlotLabel> HostPartRows(const Part& part) {
  // The number of rows matters to the callers: one row holds the value as it stands, two rows hold
  // a source's waveform and numbers, which are split on opening and joined on storing.
  switch (part.type) {
    case Part::Type::Resistor: return {{u"Resistance", u"1k", u"Ω", u"ft"}};
    case Part::Type::Capacitor: return {{u"Capacitance", u"1u", u"F", u"ft"}};
    case Part::Type::Inductor: return {{u"Inductance", u"1m", u"H", u"ft"}};
    default: break;
  }
  const std::u16string unit = part.type == Part::Type::VoltageSource ? u"V" : u"A";
  return {{u"Waveform: dc, pulse, sin or pwl", u"dc", u"", u"st"},
          {u"Its numbers (dc: value; pulse: v1 v2 td tr tf pw per; sin: vo va freq td theta; pwl: t1 v1 t2 v2 ...)",
           u"10", unit, u"st"}};
}

HBRUSH MendedBrush() {
  // Made once and kept, because Windows does not delete a brush returned from WM_CTLCOLOREDIT and
  // the message comes with each repaint of a field.
  static HBRUSH brush = CreateSolidBrush(kMendedBackground);
  return brush;
}

}  // namespace

void BenchWindow::OpenEditForm(const std::u16string& name) {
  Instance* instance = model_->Find(name);
  if (!instance) {
    OpenPartForm(text::ToUtf8(name));
    return;
  }
  // CloseForm resets form_, so it has to come before the new form's fields are filled in.
  CloseForm();
  Select(name);
  form_.kind = Form::Kind::Edit;
  form_.instance = name;
  form_.rows = model_->FormRows(instance->record.Kind);
  form_.texts = model_->Values(*instance);
  BuildForm();
}

// An unknown name, a plug-in or a ground has no such form; the call then returns before CloseForm
// and leaves an open form as it is.
void BenchWindow::OpenPartForm(const std::string& name) {
  const Part* part = sheet_.FindPart(name);
  if (!part || part->type == Part::Type::Plugin || part->type == Part::Type::Ground) return;
  CloseForm();
  Select(text::FromUtf8(part->name));
  form_.kind = Form::Kind::Part;
  form_.instance = text::FromUtf8(part->name);
  form_.rows = HostPartRows(*part);
  if (form_.rows.size() == 1) {
    form_.texts = {text::FromUtf8(part->value)};
  } else {
    const auto [kind, numbers] = SplitSource(part->value);
    form_.texts = {text::FromUtf8(kind), text::FromUtf8(numbers)};
  }
  BuildForm();
}

// Shows three fields for a .tran analysis and one field with the whole line for another kind.
// StartRun tells the two apart by the number of fields.
void BenchWindow::OpenRunForm() {
  CloseForm();
  form_.kind = Form::Kind::Run;
  TranLine tran;
  if (analysis_.empty() || TranLine::Read(analysis_, tran)) {
    // With no analysis yet, the fields start from the default one. The words 1 and 2 used below
    // exist because TranLine::Read accepts a line only with three words or more.
    if (analysis_.empty()) TranLine::Read(kNewAnalysis, tran);
    form_.rows = {{u"Time step (of the rows)", u"", u"s", u"ft"},
                  {u"Stop time", u"", u"s", u"ft"},
                  {u"Fixed step: true, or false for a step the engine controls", u"", u"", u"st"}};
    form_.texts = {text::FromUtf8(tran.words[1]), text::FromUtf8(tran.words[2]), tran.fixed ? u"true" : u"false"};
  } else {  // the netlist's own analysis, as its line
    form_.rows = {{u"Analysis: .op, .dc SOURCE START STOP STEP or .tran TSTEP TSTOP", u"", u"", u"st"}};
    form_.texts = {text::FromUtf8(analysis_)};
  }
  BuildForm();
}

// An empty argument keeps the present setting: with ".tran 1m 1 fixed", a dt of "20u" and the
// others empty give ".tran 20u 1 fixed". The checks all come before the changes, so a false return
// leaves analysis_ untouched and the reason in `why`.
bool BenchWindow::SetTran(const std::string& dt, const std::string& stop, const std::string& fixed, std::string& why) {
  TranLine tran;
  // An analysis that is not .tran gives way to the default one, which then takes the given values.
  if (!TranLine::Read(analysis_, tran)) TranLine::Read(kNewAnalysis, tran);
  double number = 0;
  for (const std::string* text : {&dt, &stop})
    if (!text->empty() && !(circuit::ReadSpiceNumber(*text, number) && number > 0)) {
      why = "the time step and the stop time are numbers above 0 (1m, 20u, 0.5), not '" + *text + "'";
      return false;
    }
  const std::string choice = LowerCase(fixed);
  if (!choice.empty() && choice != "true" && choice != "false") {
    why = "the fixed step is true or false, not '" + fixed + "'";
    return false;
  }
  if (!dt.empty()) tran.words[1] = dt;
  if (!stop.empty()) tran.words[2] = stop;
  if (!choice.empty()) tran.fixed = choice == "true";
  analysis_ = tran.Text();
  return true;
}

// Destroying the form's window destroys its child controls too, so the handles kept in form_ are
// dropped along with it. Without an open form this just resets form_.
void BenchWindow::CloseForm() {
  if (formWindow_) DestroyWindow(formWindow_);
  formWindow_ = nullptr;
  form_ = Form{};
}

// Lays the form out from form_.rows, form_.texts and form_.checks. The functions that open a form
// call it, and PressOk calls it again to show mended values. It does not remove an earlier form
// window; the caller does that first.
void BenchWindow::BuildForm() {
  Instance* instance = model_->Find(form_.instance);
  if (form_.kind == Form::Kind::Edit && !instance) return;
  const bool edit = form_.kind == Form::Kind::Edit;
  const bool rtl = RightToLeft();
  // The columns as wide as their widest text up to a limit; a longer text wraps, and its row
  // grows to hold the lines.
  HDC dc = GetDC(main_);
  // These are the least widths; the limits are applied only after all rows are measured, so one
  // long label cannot push a column past its limit.
  int labelWidth = 90, unitWidth = 30;
  for (const kovhost::SlotLabel& row : form_.rows) {
    labelWidth = std::max(labelWidth, static_cast<int>(MeasureMixed(dc, *fonts_, row.label, rtl).cx) + 6);
    unitWidth = std::max(unitWidth, static_cast<int>(MeasureMixed(dc, *fonts_, row.unit, rtl).cx) + 6);
  }
  labelWidth = std::min(labelWidth, kMostLabelWidth);
  unitWidth = std::min(unitWidth, kMostUnitWidth);
  std::vector<int> heights;
  for (const kovhost::SlotLabel& row : form_.rows) {
    // Label and unit are measured as one text to get the line height of the tallest face either of
    // them needs.
    const int lineHeight = MeasureMixed(dc, *fonts_, row.label + row.unit, rtl).cy;
    const size_t lines = std::max(WrapMixed(dc, *fonts_, row.label, labelWidth, rtl).size(),
                                  WrapMixed(dc, *fonts_, row.unit, unitWidth, rtl).size());
    heights.push_back(std::max(Layout::kRowHeight, static_cast<int>(lines) * lineHeight + 6));
  }
  ReleaseDC(main_, dc);
  // At the widest, the unit column starts at 12 + 230 + 8 + 100 + 8 = 358 and the notes at 358 +
  // 150 + 8 = 516, which makes the form 516 + 140 + 8 = 664 pixels wide.
  const int unitColumn = 12 + labelWidth + 8 + kFieldWidth + 8, noteColumn = unitColumn + unitWidth + 8;
  const int width = noteColumn + kNoteWidth + 8;
  // 48 pixels for the heading, where the rows start, and 60 for the buttons: a gap of 12, their
  // height of 28 and 20 below.
  int height = 60 + 48;
  for (int h : heights) height += h;
  // Over the canvas (and the palette if it must be wider), never over the control, the plot
  // or the lists beside the canvas.
  const int left = std::max(4, Layout::kPaletteWidth + Layout::kCanvasWidth - 8 - width);
  formWindow_ = Child(main_, L"KovbenchForm", L"", WS_BORDER | WS_CLIPSIBLINGS, left, 8, width, height);
  // Raises the form above its sibling windows without moving or resizing it.
  SetWindowPos(formWindow_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const std::u16string title = edit ? instance->Name() + u" \u2014 " + model_->Items()[instance->record.Kind].name
                               : form_.kind == Form::Kind::Part ? form_.instance
                                                                : u"Run the circuit (" + text::FromUtf8(LowerCase(analysis_.substr(0, analysis_.find(' ')))) + u")";
  formHeading_ = Child(formWindow_, L"STATIC", Wide(title), 0, 12, 6, width - 24, 38);
  form_.edits.clear();
  form_.notes.clear();
  int y = 48;
  for (size_t r = 0; r < form_.rows.size(); ++r) {
    const kovhost::SlotLabel& row = form_.rows[r];
    const int h = heights[r], fieldTop = y + (h - 24) / 2;
    if (edit)
      Child(formWindow_, L"STATIC", Wide(row.label), 0, 12, y, labelWidth, h - 4);
    else
      OwnText(formWindow_, Wide(row.label), 12, y, labelWidth, h - 4);
    // A row without a stored text shows the default of its descriptor.
    const std::u16string& text = r < form_.texts.size() ? form_.texts[r] : row.defaultValue;
    // Field identifiers start at 100, clear of IDOK and IDCANCEL, which the buttons use.
    HWND field = Child(formWindow_, L"EDIT", Wide(text), ES_AUTOHSCROLL | WS_TABSTOP, 12 + labelWidth + 8, fieldTop,
                       kFieldWidth, 24, 100 + static_cast<int>(r), WS_EX_CLIENTEDGE);
    // Values are numbers in engineering notation, E-series names and true/false: left to
    // right in every language.
    SetWindowLongPtrW(field, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    form_.edits.push_back(field);
    Child(formWindow_, L"STATIC", Wide(row.unit), 0, unitColumn, y, unitWidth, h - 4);
    form_.notes.push_back(Child(formWindow_, L"STATIC", L"", 0, noteColumn, y, kNoteWidth, h - 4));
    y += h;
  }
  const int buttons = y + 12;
  Child(formWindow_, L"BUTTON", form_.kind == Form::Kind::Run ? L"Start" : L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, width - 200, buttons, 90, 28, IDOK);
  Child(formWindow_, L"BUTTON", L"Close", BS_PUSHBUTTON | WS_TABSTOP, width - 100, buttons, 90, 28, IDCANCEL);

  // What CtlValCompo mended: the result in the field on a coloured ground, the typed text
  // beside it, and both in the field's tooltip.
  for (size_t r = 0; r < form_.checks.size() && r < form_.edits.size(); ++r) {
    const FieldCheck& check = form_.checks[r];
    if (!check.Mended()) continue;
    SetWindowTextW(form_.notes[r], Wide(u"typed \u201C" + check.typed + u"\u201D"));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes uId the field's window handle, and TTF_SUBCLASS lets the tooltip watch
    // that field's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = formWindow_;
    tool.uId = reinterpret_cast<UINT_PTR>(form_.edits[r]);
    // A named string, because Wide returns a pointer into it that must hold until the message
    // below has been handled.
    const std::u16string tip = u"typed \u201C" + check.typed + u"\u201D, mended to \u201C" + check.result + u"\u201D";
    tool.lpszText = const_cast<wchar_t*>(Wide(tip));
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void BenchWindow::TypeIntoForm(size_t row, const std::u16string& text) {
  if (row < form_.edits.size()) SetWindowTextW(form_.edits[row], Wide(text));
}

// Passes the run form and the part form on to their own functions and handles an instance's form
// here. True means the values were taken, even if some were mended and the form is still open.
bool BenchWindow::PressOk() {
  if (form_.kind == Form::Kind::Run) return StartRun();
  if (form_.kind == Form::Kind::Part) return StorePartValues();
  Instance* instance = model_->Find(form_.instance);
  if (form_.kind != Form::Kind::Edit || !instance) return false;
  std::vector<std::u16string> typed;
  for (HWND edit : form_.edits) typed.push_back(ReadText(edit));
  form_.checks = model_->CheckAndStore(*instance, typed);
  if (form_.checks.empty()) return false;
  form_.texts.clear();
  bool mended = false;
  for (const FieldCheck& c : form_.checks) {
    // The results replace the typed texts, so the rebuilt form shows what was stored.
    form_.texts.push_back(c.result);
    mended = mended || c.Mended();
  }
  RefreshControl();
  // Nothing mended: the form has done its work. Mended: it stays, showing what changed.
  if (!mended) {
    CloseForm();
    return true;
  }
  // CloseForm would also clear form_, whose texts and checks BuildForm needs here, so only the
  // window is destroyed.
  DestroyWindow(formWindow_);
  BuildForm();
  return true;
}

// Tries the value in a tiny netlist before storing it. For a resistor named R1 and "1k" the line
// tried is "R1 a 0 1k", next to a resistor between the same nodes and an .op.
bool BenchWindow::StorePartValues() {
  Part* part = sheet_.FindPart(text::ToUtf8(form_.instance));
  if (!part) return false;
  std::vector<std::string> texts;
  for (HWND edit : form_.edits) texts.push_back(text::ToUtf8(ReadText(edit)));
  std::string value = texts.size() == 1 ? texts[0] : JoinSource(texts[0], texts[1]);
  // The one netlist reader judges the value, as kovhost net will.
  const circuit::ReadResult check =
      circuit::ReadNetlist("check\n" + part->netName + " a 0 " + value + "\nrcheck a 0 1\n.op\n.end\n");
  // A refused value leaves both the part and the form unchanged, so the text can be corrected
  // where it stands.
  if (!check.ok) {
    AddStatus(text::FromUtf8(part->name + ": \"" + value + "\" is not taken: " + check.error.what));
    return false;
  }
  part->value = value;
  CloseForm();
  InvalidateRect(canvas_, nullptr, TRUE);
  return true;
}

// Works with or without the run form. With it, the fields first go into analysis_; without it, the
// run takes analysis_ as it is.
bool BenchWindow::StartRun() {
  if (form_.kind == Form::Kind::Run) {
    std::vector<std::string> texts;
    for (HWND edit : form_.edits) texts.push_back(text::ToUtf8(ReadText(edit)));
    std::string why;
    // A single field is the whole analysis line and is taken as typed; SetTran checks only the
    // three-field form.
    if (texts.size() == 1) analysis_ = texts[0];
    else if (!SetTran(texts[0], texts[1], texts[2], why)) {
      AddStatus(text::FromUtf8("Run not started: " + why));
      return false;
    }
    CloseForm();
  }
  // As many points as kovhost's runs take.
  circuitRun_ = std::make_unique<CircuitRun>(model_->Host().Plugin(), model_->Language(), Netlist(),
                                             static_cast<long>(circuit::kMostSteps));
  model_->PassOnReports();
  // The last run's lines, message and plot data go before the new run is tested for failure, so a
  // failed start does not leave old results behind.
  destructionLines_.clear();
  lastMessage_.clear();
  SendMessageW(destructionList_, LB_RESETCONTENT, 0, 0);
  plotData_ = PlotData{};
  if (circuitRun_->Failed()) {
    AddStatus(u"Run not started: " + text::FromUtf8(InCanvasTerms(circuitRun_->Failure())));
    InvalidateRect(plot_, nullptr, FALSE);
    return false;
  }
  PreparePlot();
  // Asks for a WM_TIMER at the main window about every 15 ms. A true return tells that the run was
  // set up, not how it ended.
  SetTimer(main_, kRunTimerId, 15, nullptr);
  return true;
}

LRESULT CALLBACK BenchWindow::FormProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  BenchWindow* self = reinterpret_cast<BenchWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages sent while the window is being created arrive before its user data is set.
  if (!self) return DefWindowProcW(window, message, w, l);
  switch (message) {
    case WM_COMMAND:
      // Posted, not called: OK and Close can destroy this window, and a posted message is handled
      // after this procedure has returned.
      if (LOWORD(w) == IDOK && HIWORD(w) == BN_CLICKED) PostMessageW(self->main_, WM_APP + 3, 0, 0);
      if (LOWORD(w) == IDCANCEL && HIWORD(w) == BN_CLICKED) PostMessageW(self->main_, WM_APP + 2, 0, 0);
      return 0;
    case WM_CTLCOLOREDIT: {
      // Both sizes bound the loop, since there are no checks until OK has been pressed.
      for (size_t r = 0; r < self->form_.edits.size() && r < self->form_.checks.size(); ++r) {
        if (reinterpret_cast<HWND>(l) == self->form_.edits[r] && self->form_.checks[r].Mended()) {
          // SetBkColor colours the ground behind the characters, and the returned brush fills the
          // rest of the field.
          SetBkColor(reinterpret_cast<HDC>(w), kMendedBackground);
          return reinterpret_cast<LRESULT>(MendedBrush());
        }
      }
      break;
    }
    case WM_DRAWITEM:
      self->DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
      return TRUE;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace workbench
