// The edit form of an instance, built from its kind's descriptor, and the small run form.
#include <windows.h>

#include <commctrl.h>

#include "kovhost/arguments.h"
#include "kovhost/utf8.h"
#include "workbench/bench_window.h"
#include "workbench/drawing.h"

namespace workbench {

namespace {

constexpr int kNoteColumn = 376;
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
  const int rows = static_cast<int>(form_.rows.size());
  const int width = edit ? 500 : 430, height = 58 + rows * Layout::kRowHeight + 48;
  formWindow_ = Child(main_, L"KovbenchForm", L"", WS_BORDER | WS_CLIPSIBLINGS, Layout::kPaletteWidth + 14, 14, width,
                      height);
  SetWindowPos(formWindow_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const std::u16string title = edit ? instance->Name() + u" \u2014 " + model_->Items()[instance->record.Kind].name
                                    : u"Run " + instance->Name();
  formHeading_ = Child(formWindow_, L"STATIC", Wide(title), 0, 12, 10, width - 24, 24);
  form_.edits.clear();
  form_.notes.clear();
  const int labelWidth = edit ? 150 : 220;
  for (int r = 0; r < rows; ++r) {
    const int y = 46 + r * Layout::kRowHeight;
    const kovhost::SlotLabel& row = form_.rows[static_cast<size_t>(r)];
    Child(formWindow_, L"STATIC", Wide(row.label), 0, 12, y + 1, labelWidth, 24);
    const std::u16string& text = static_cast<size_t>(r) < form_.texts.size() ? form_.texts[static_cast<size_t>(r)] : row.defaultValue;
    HWND field = Child(formWindow_, L"EDIT", Wide(text), ES_AUTOHSCROLL | WS_TABSTOP, labelWidth + 18, y, 100, 24,
                       100 + r, WS_EX_CLIENTEDGE);
    // Values are numbers in engineering notation, E-series names and true/false: left to
    // right in every language.
    SetWindowLongPtrW(field, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    form_.edits.push_back(field);
    Child(formWindow_, L"STATIC", Wide(row.unit), 0, labelWidth + 126, y + 1, 92, 24);
    form_.notes.push_back(Child(formWindow_, L"STATIC", L"", 0, kNoteColumn, y + 1, width - kNoteColumn - 8, 24));
  }
  const int buttons = 58 + rows * Layout::kRowHeight;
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
    if (!kovhost::ParseReal(kovhost::ToUtf8(texts[3]), steps) || steps < 1 || steps > 100000)
      throw kovhost::ArgumentError("the steps must be a number from 1 to 100000");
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
