// The edit form of an instance, built from its kind's descriptor, and the small run form.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "kovhost/arguments.h"
#include "kovhost/utf8.h"
#include "workbench/bench_window.h"
#include "workbench/drawing.h"

namespace workbench {

namespace {

// The form's columns: a label or unit wider than its limit wraps; the notes of mended fields.
constexpr int kMostLabelWidth = 230, kMostUnitWidth = 150, kFieldWidth = 100, kNoteWidth = 140;
constexpr COLORREF kMendedBackground = RGB(255, 230, 120);

const kovhost::SlotLabel kRunRows[] = {
    {u"Source (dc:V, ramp:V0:V1:T, pulse:V0:V1:START:WIDTH)", u"dc:12", u"", u"st"},
    {u"Series resistance", u"20", u"Ω", u"ft"},
    {u"Time step", u"1", u"s", u"ft"},
    {u"Steps", u"40", u"", u"ft"},
};

HBRUSH MendedBrush() {
  static HBRUSH brush = CreateSolidBrush(kMendedBackground);
  return brush;
}

}  // namespace

void BenchWindow::OpenEditForm(const std::u16string& name) {
  Instance* instance = model_->Find(name);
  if (!instance) return;
  CloseForm();
  Select(name);
  form_.kind = Form::Kind::Edit;
  form_.instance = name;
  form_.rows = model_->FormRows(instance->record.Kind);
  form_.texts = model_->Values(*instance);
  BuildForm();
}

void BenchWindow::OpenRunForm(const std::u16string& name) {
  if (!model_->Find(name)) return;
  CloseForm();
  Select(name);
  form_.kind = Form::Kind::Run;
  form_.instance = name;
  form_.rows.assign(std::begin(kRunRows), std::end(kRunRows));
  for (const kovhost::SlotLabel& row : form_.rows) form_.texts.push_back(row.defaultValue);
  BuildForm();
}

void BenchWindow::CloseForm() {
  if (formWindow_) DestroyWindow(formWindow_);
  formWindow_ = nullptr;
  form_ = Form{};
}

void BenchWindow::BuildForm() {
  Instance* instance = model_->Find(form_.instance);
  if (!instance) return;
  const bool edit = form_.kind == Form::Kind::Edit;
  const bool rtl = RightToLeft();
  // The columns as wide as their widest text up to a limit; a longer text wraps, and its row
  // grows to hold the lines.
  HDC dc = GetDC(main_);
  int labelWidth = 90, unitWidth = 30;
  for (const kovhost::SlotLabel& row : form_.rows) {
    labelWidth = std::max(labelWidth, static_cast<int>(MeasureMixed(dc, *fonts_, row.label, rtl).cx) + 6);
    unitWidth = std::max(unitWidth, static_cast<int>(MeasureMixed(dc, *fonts_, row.unit, rtl).cx) + 6);
  }
  labelWidth = std::min(labelWidth, kMostLabelWidth);
  unitWidth = std::min(unitWidth, kMostUnitWidth);
  std::vector<int> heights;
  for (const kovhost::SlotLabel& row : form_.rows) {
    const int lineHeight = MeasureMixed(dc, *fonts_, row.label + row.unit, rtl).cy;
    const size_t lines = std::max(WrapMixed(dc, *fonts_, row.label, labelWidth, rtl).size(),
                                  WrapMixed(dc, *fonts_, row.unit, unitWidth, rtl).size());
    heights.push_back(std::max(Layout::kRowHeight, static_cast<int>(lines) * lineHeight + 6));
  }
  ReleaseDC(main_, dc);
  const int unitColumn = 12 + labelWidth + 8 + kFieldWidth + 8, noteColumn = unitColumn + unitWidth + 8;
  const int width = noteColumn + kNoteWidth + 8;
  int height = 60 + 48;
  for (int h : heights) height += h;
  // Over the canvas (and the palette if it must be wider), never over the control, the plot
  // or the lists beside the canvas.
  const int left = std::max(4, Layout::kPaletteWidth + Layout::kCanvasWidth - 8 - width);
  formWindow_ = Child(main_, L"KovbenchForm", L"", WS_BORDER | WS_CLIPSIBLINGS, left, 8, width, height);
  SetWindowPos(formWindow_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const std::u16string title = edit ? instance->Name() + u" \u2014 " + model_->Items()[instance->record.Kind].name
                                    : u"Run " + instance->Name();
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
    const std::u16string& text = r < form_.texts.size() ? form_.texts[r] : row.defaultValue;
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
  Child(formWindow_, L"BUTTON", edit ? L"OK" : L"Start", BS_DEFPUSHBUTTON | WS_TABSTOP, width - 200, buttons, 90, 28, IDOK);
  Child(formWindow_, L"BUTTON", L"Close", BS_PUSHBUTTON | WS_TABSTOP, width - 100, buttons, 90, 28, IDCANCEL);

  // What CtlValCompo mended: the result in the field on a coloured ground, the typed text
  // beside it, and both in the field's tooltip.
  for (size_t r = 0; r < form_.checks.size() && r < form_.edits.size(); ++r) {
    const FieldCheck& check = form_.checks[r];
    if (!check.Mended()) continue;
    SetWindowTextW(form_.notes[r], Wide(u"typed \u201C" + check.typed + u"\u201D"));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = formWindow_;
    tool.uId = reinterpret_cast<UINT_PTR>(form_.edits[r]);
    const std::u16string tip = u"typed \u201C" + check.typed + u"\u201D, mended to \u201C" + check.result + u"\u201D";
    tool.lpszText = const_cast<wchar_t*>(Wide(tip));
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void BenchWindow::TypeIntoForm(size_t row, const std::u16string& text) {
  if (row < form_.edits.size()) SetWindowTextW(form_.edits[row], Wide(text));
}

bool BenchWindow::PressOk() {
  if (form_.kind == Form::Kind::Run) return StartRun();
  Instance* instance = model_->Find(form_.instance);
  if (form_.kind != Form::Kind::Edit || !instance) return false;
  std::vector<std::u16string> typed;
  for (HWND edit : form_.edits) typed.push_back(ReadText(edit));
  form_.checks = model_->CheckAndStore(*instance, typed);
  if (form_.checks.empty()) return false;
  form_.texts.clear();
  bool mended = false;
  for (const FieldCheck& c : form_.checks) {
    form_.texts.push_back(c.result);
    mended = mended || c.Mended();
  }
  RefreshControl();
  // Nothing mended: the form has done its work. Mended: it stays, showing what changed.
  if (!mended) {
    CloseForm();
    return true;
  }
  DestroyWindow(formWindow_);
  BuildForm();
  return true;
}

bool BenchWindow::StartRun() {
  Instance* instance = model_->Find(form_.instance);
  if (!instance) return false;
  std::vector<std::u16string> texts;
  for (HWND edit : form_.edits) texts.push_back(ReadText(edit));
  RunSetup setup;
  double steps = 0;
  try {
    setup.plan.source = kovhost::ParseSource(kovhost::ToUtf8(texts[0]));
    if (!kovhost::ParseReal(kovhost::ToUtf8(texts[1]), setup.plan.rs) || setup.plan.rs < 0)
      throw kovhost::ArgumentError("the series resistance must be a number of at least 0");
    if (!kovhost::ParseReal(kovhost::ToUtf8(texts[2]), setup.plan.dt) || !(setup.plan.dt > 0))
      throw kovhost::ArgumentError("the time step must be a number above 0");
    if (!kovhost::ParseReal(kovhost::ToUtf8(texts[3]), steps) || steps < 1 || steps > kovhost::kMostSteps)
      throw kovhost::ArgumentError("the steps must be a whole number from 1 to " + std::to_string(kovhost::kMostSteps));
  } catch (const std::exception& e) {
    AddStatus(u"Run not started: " + kovhost::FromUtf8(e.what()));
    return false;
  }
  setup.plan.steps = static_cast<long>(steps);
  const int32_t kind = instance->record.Kind;
  if (kind == 1 || kind == 2) {
    AddStatus(u"Run not started: the variable resistor and the potentiometer become chain elements; runs take kinds 0, 3, 4 and 5");
    return false;
  }
  runTitle_ = instance->Name() + u": " + texts[0] + u" through " + texts[1] + u" \u03A9, \u0394t " + texts[2] + u" s";
  CloseForm();
  destructionLines_.clear();
  plotData_ = PlotData{};
  plotData_.title = runTitle_;
  plotData_.dt = setup.plan.dt;
  const std::string name = kovhost::ToUtf8(instance->Name());
  for (const char* quantity : {"v", "i", "p", "t"}) {
    const std::string probe = std::string(quantity) + "(" + name + ")";
    plotData_.traces.push_back({probe, ProbeUnit(probe), TraceColour(plotData_.traces.size()), {}});
  }
  SendMessageW(destructionList_, LB_RESETCONTENT, 0, 0);
  run_ = std::make_unique<TransientRun>(model_->Host(), instance->record, setup, model_->Language());
  model_->PassOnReports();
  if (run_->Failed()) {
    AddStatus(u"Run not started: " + kovhost::FromUtf8(run_->Failure()));
    return false;
  }
  SetTimer(main_, 1, 15, nullptr);
  return true;
}

LRESULT CALLBACK BenchWindow::FormProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  BenchWindow* self = reinterpret_cast<BenchWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, w, l);
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(w) == IDOK && HIWORD(w) == BN_CLICKED) PostMessageW(self->main_, WM_APP + 3, 0, 0);
      if (LOWORD(w) == IDCANCEL && HIWORD(w) == BN_CLICKED) PostMessageW(self->main_, WM_APP + 2, 0, 0);
      return 0;
    case WM_CTLCOLOREDIT: {
      for (size_t r = 0; r < self->form_.edits.size() && r < self->form_.checks.size(); ++r) {
        if (reinterpret_cast<HWND>(l) == self->form_.edits[r] && self->form_.checks[r].Mended()) {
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
