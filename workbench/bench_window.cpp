// The bench's main window: building it, its window procedures and the user's actions.
#include "workbench/bench_window.h"

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdio>

#include "kovhost/languages.h"
#include "text/utf8.h"
#include "workbench/drawing.h"

namespace workbench {

namespace {

// Builds the bench's windows and turns their messages into changes of the model, the sheet and the
// run. The main window and its children carry the BenchWindow's address in GWLP_USERDATA, where
// the window procedures find it. A new language makes every window again, so status lines,
// destruction messages, form texts and the selection live in members from which Build fills the
// new windows. A run advances in StepRun on timer ticks, and its end or pause posts kNextAction,
// the same message with which Run starts the first action.
constexpr UINT kNextAction = WM_APP + 1;
constexpr UINT_PTR kRunTimer = BenchWindow::kRunTimerId;
// Language commands count up from 1000 by index, so the list must end before 2001, where the fixed
// commands begin; MainProc tests the language range first.
constexpr int kMenuLanguage = 1000;  // + index in kovhost::Languages()
constexpr int kMenuRun = 2001, kMenuRemove = 2002, kMenuProbe = 2003, kMenuOpen = 2004, kMenuSave = 2005, kMenuNew = 2006;
constexpr int kTrackbarId = 300, kOk = IDOK, kClose = IDCANCEL;

// Null for messages sent while CreateWindowExW is still at work, because the pointer is set only
// afterwards. The window procedures must therefore test the result before using it.
BenchWindow* Of(HWND window) { return reinterpret_cast<BenchWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

void RegisterClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, UINT style = 0) {
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.style = style | CS_HREDRAW | CS_VREDRAW;
  c.lpfnWndProc = proc;
  c.hInstance = instance;
  c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // Windows takes a system colour in place of a brush only as its index plus one, which keeps
  // index 0 distinct from a null brush.
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  c.lpszClassName = name;
  RegisterClassExW(&c);
}

}  // namespace

BenchWindow::BenchWindow(HINSTANCE instance, std::vector<ScriptLine> script)
    : instance_(instance), script_(std::move(script)) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterClass(instance, L"KovbenchMain", MainProc);
  RegisterClass(instance, L"KovbenchPalette", PaletteProc);
  RegisterClass(instance, L"KovbenchCanvas", CanvasProc, CS_DBLCLKS);
  RegisterClass(instance, L"KovbenchPlot", PlotProc);
  RegisterClass(instance, L"KovbenchForm", FormProc);
  // The model reports already while it is being constructed, before there is a list to show the
  // lines. AddStatus keeps them in statusLines_, and Build shows them through FillLists.
  model_ = std::make_unique<BenchModel>([this](const std::u16string& line) { AddStatus(line); });
  for (const PaletteItem& item : model_->Items()) itemPixels_.push_back(PixelsOf(item.picture));
  Build();
}

BenchWindow::~BenchWindow() {
  // The run goes first, while the model is still there.
  circuitRun_.reset();
  model_.reset();  // gives back every picture through SupImage
}

// A language code missing from the table counts as left to right.
bool BenchWindow::RightToLeft() const {
  const kovhost::Language* l = kovhost::LanguageOfCode(model_->Language());
  return l && l->rightToLeft;
}

HWND BenchWindow::Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w,
                        int h, int id, DWORD exStyle) {
  // An owner-drawn static does not paint itself: its parent receives WM_DRAWITEM, which the main
  // window passes to DrawItem.
  if (std::wstring(cls) == L"STATIC") style |= SS_OWNERDRAW;  // drawn in the fonts of its scripts
  HWND child = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  SetWindowLongPtrW(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // font_ must be set before the first child is made, which is why Build starts with the fonts.
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return child;
}

// Runs once at the start and again for each language. The new main window is created before the
// old one is destroyed, and the children follow in the new one, filled from the members at the
// end.
void BenchWindow::Build() {
  const uint16_t lang = model_->Language();
  fonts_ = std::make_unique<ScriptFonts>(lang, 15, false);
  boldFonts_ = std::make_unique<ScriptFonts>(lang, 16, true);
  smallFonts_ = std::make_unique<ScriptFonts>(lang, 12, false);
  font_ = fonts_->Latin();

  HWND old = main_;
  // These handles belong to the window about to be destroyed. Windows can reuse handle values, so
  // a stale entry could make DrawItem take another control for one of the bench's own texts.
  ownTexts_.clear();
  const DWORD ex = RightToLeft() ? WS_EX_LAYOUTRTL | WS_EX_RTLREADING : 0;
  RECT frame{0, 0, Layout::kWidth, Layout::kHeight};
  // Enlarges the frame so that the client area, below the menu bar, measures exactly kWidth by
  // kHeight. The TRUE accounts for that bar, although the menu is attached only later.
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, TRUE, ex);
  main_ = CreateWindowExW(ex, L"KovbenchMain", L"Kovrim bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                          frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance_, nullptr);
  SetWindowLongPtrW(main_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (old) {
    // Destroying the old window sends WM_DESTROY to MainProc, which would post the quit message
    // and end the program if this flag were not set.
    rebuilding_ = true;
    DestroyWindow(old);
    rebuilding_ = false;
  }

  HMENU bar = CreateMenu(), languages = CreatePopupMenu(), run = CreatePopupMenu();
  const auto& all = kovhost::Languages();
  for (size_t i = 0; i < all.size(); ++i)
    AppendMenuW(languages, MF_STRING | (all[i].code == lang ? MF_CHECKED : 0), kMenuLanguage + i,
                Wide(text::FromUtf8(all[i].native)));
  HMENU circuitMenu = CreatePopupMenu();
  AppendMenuW(circuitMenu, MF_STRING, kMenuNew, L"&New");
  AppendMenuW(circuitMenu, MF_STRING, kMenuOpen, L"&Open a netlist...");
  AppendMenuW(circuitMenu, MF_STRING, kMenuSave, L"&Save as a netlist...");
  AppendMenuW(circuitMenu, MF_STRING, kMenuRun, L"&Run the circuit...");
  AppendMenuW(run, MF_STRING, kMenuProbe, L"&Probe the selected part or wire (or Shift+click)");
  AppendMenuW(run, MF_STRING, kMenuRemove, L"Re&move the selected part or wire\tDel");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(circuitMenu), L"&Circuit");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(run), L"&Edit");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(languages), L"&Language");
  SetMenu(main_, bar);

  // Left edge of the third column, which holds the control, the plot and the destruction messages;
  // panel is the width that remains for it.
  const int right = Layout::kPaletteWidth + Layout::kCanvasWidth;
  const int panel = Layout::kWidth - right;
  palette_ = Child(main_, L"KovbenchPalette", L"", WS_CLIPSIBLINGS, 0, 0, Layout::kPaletteWidth, Layout::kTopHeight);
  canvas_ = Child(main_, L"KovbenchCanvas", L"", WS_CLIPSIBLINGS | WS_BORDER, Layout::kPaletteWidth, 0,
                  Layout::kCanvasWidth, Layout::kTopHeight);
  // A circuit and a time axis read left to right in every language: not mirrored inside.
  SetWindowLongPtrW(canvas_, GWL_EXSTYLE, GetWindowLongPtrW(canvas_, GWL_EXSTYLE) & ~WS_EX_LAYOUTRTL);
  controlTitle_ = Child(main_, L"STATIC", L"", WS_CLIPSIBLINGS, right + 10, 2, panel - 20, 34);
  trackbar_ = Child(main_, TRACKBAR_CLASSW, L"", WS_CLIPSIBLINGS | TBS_HORZ | TBS_AUTOTICKS | TBS_TOOLTIPS, right + 6,
                    32, panel - 80, 30, kTrackbarId);
  SendMessageW(trackbar_, TBM_SETTICFREQ, 10, 0);
  controlValue_ = Child(main_, L"STATIC", L"", WS_CLIPSIBLINGS, right + panel - 70, 36, 64, 34);
  plot_ = Child(main_, L"KovbenchPlot", L"", WS_CLIPSIBLINGS | WS_BORDER, right + 6, 72, panel - 12, 270);
  SetWindowLongPtrW(plot_, GWL_EXSTYLE, GetWindowLongPtrW(plot_, GWL_EXSTYLE) & ~WS_EX_LAYOUTRTL);
  OwnText(main_, L"Destruction messages", right + 8, 348, panel - 16, 20);
  // The variable owner-drawn style has Windows ask for each line's height through WM_MEASUREITEM
  // as the line is added. LBS_HASSTRINGS makes the list keep the text, which DrawItem reads back.
  destructionList_ = Child(main_, L"LISTBOX", L"", WS_CLIPSIBLINGS | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
                           right + 6, 370, panel - 12, Layout::kTopHeight - 376);
  statusList_ = Child(main_, WC_LISTVIEWW, L"", WS_CLIPSIBLINGS | WS_BORDER | LVS_REPORT | LVS_NOSORTHEADER, 0,
                      Layout::kTopHeight, Layout::kWidth, Layout::kHeight - Layout::kTopHeight);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = Layout::kWidth - 30;
  column.pszText = const_cast<wchar_t*>(L"Status: reports of the plug-in and of the bench (the bench's own texts are in English)");
  SendMessageW(statusList_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, main_, nullptr, instance_,
                             nullptr);
  SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  FillLists();
  RefreshControl();
  // An open form is made again from form_, where SetLanguage has put the texts typed so far.
  if (form_.kind != Form::Kind::None) BuildForm();
  if (Running() && !Paused()) SetTimer(main_, kRunTimer, 15, nullptr);  // the old window's timer went with it
  ShowWindow(main_, SW_SHOW);
  UpdateWindow(main_);
}

// Empties both lists before filling them, so it can be called at any time without doubling lines.
// Row i of the status list is entry i of statusLines_.
void BenchWindow::FillLists() {
  SendMessageW(statusList_, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < statusLines_.size(); ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    // The structure also serves for reading texts back and so wants a writable pointer; inserting
    // only reads from it.
    item.pszText = const_cast<wchar_t*>(Wide(statusLines_[i]));
    SendMessageW(statusList_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(destructionList_, LB_RESETCONTENT, 0, 0);
  for (const std::u16string& line : destructionLines_)
    SendMessageW(destructionList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(line)));
}

void BenchWindow::AddStatus(const std::u16string& line) {
  statusLines_.push_back(line);
  // Without a list the line is not lost: it is already stored, and FillLists inserts it later.
  if (!statusList_) return;
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = static_cast<int>(statusLines_.size() - 1);
  item.pszText = const_cast<wchar_t*>(Wide(statusLines_.back()));
  SendMessageW(statusList_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  SendMessageW(statusList_, LVM_ENSUREVISIBLE, item.iItem, FALSE);
}

std::u16string BenchWindow::ReadText(HWND window) const {
  // One more than the reported length leaves room for the final null, and gives an empty text a
  // valid buffer.
  std::vector<wchar_t> buffer(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
  return FromWide(buffer.data());
}

void BenchWindow::DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  const bool rtl = RightToLeft();
  if (item.CtlType == ODT_LISTBOX) {
    // An empty list box asks for drawing with item -1 when it gets the focus; there is no text to
    // fetch then.
    if (item.itemID == static_cast<UINT>(-1)) return;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    std::vector<wchar_t> text(static_cast<size_t>(SendMessageW(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0)) + 1, L'\0');
    SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(170, 0, 0));
    RECT r = item.rcItem;
    InflateRect(&r, -4, 0);
    Text(dc, *fonts_, FromWide(text.data()), r, rtl);
    return;
  }
  if (item.CtlType != ODT_STATIC) return;
  FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  // Notes of the form are recognised by their handles. They count as the bench's own texts for
  // direction and alignment, but are drawn in red.
  const bool note = std::find(form_.notes.begin(), form_.notes.end(), item.hwndItem) != form_.notes.end();
  const bool own = note || std::find(ownTexts_.begin(), ownTexts_.end(), item.hwndItem) != ownTexts_.end();
  SetTextColor(dc, note ? RGB(170, 0, 0) : GetSysColor(COLOR_BTNTEXT));
  // The bench's own English reads left to right also in a mirrored window, from its start side.
  Text(dc, item.hwndItem == formHeading_ ? *boldFonts_ : *fonts_, ReadText(item.hwndItem), item.rcItem,
       rtl && !own, own && rtl ? Align::End : Align::Start);
}

// Draws a text and keeps a record of those that do not fit. When DrawMixed returns false, the text
// goes into clipped_ with its measured size and the room it had, for example "(a line of 120 x 18
// in 90 x 20)".
void BenchWindow::Text(HDC dc, const ScriptFonts& fonts, const std::u16string& text, RECT rect, bool rightToLeft,
                       Align align) {
  // Only what lies inside the window is seen: a text that runs past its edge does not fit.
  RECT client{};
  // A memory DC belongs to no window, so GetClientRect fails for it and the rectangle stays as
  // given.
  if (GetClientRect(WindowFromDC(dc), &client)) IntersectRect(&rect, &rect, &client);
  if (DrawMixed(dc, fonts, text, rect, rightToLeft, align)) return;
  const SIZE size = MeasureMixed(dc, fonts, text, rightToLeft);
  clipped_.push_back(text + text::FromUtf8(" (a line of " + std::to_string(size.cx) + " x " + std::to_string(size.cy) +
                                              " in " + std::to_string(rect.right - rect.left) + " x " +
                                              std::to_string(rect.bottom - rect.top) + ")"));
}

// Remembers the handle, by which DrawItem knows that the text reads left to right in every
// language.
HWND BenchWindow::OwnText(HWND parent, const wchar_t* text, int x, int y, int w, int h) {
  HWND child = Child(parent, L"STATIC", text, WS_CLIPSIBLINGS, x, y, w, h);
  ownTexts_.push_back(child);
  return child;
}

int BenchWindow::LineHeight() const {
  HDC dc = GetDC(main_);
  // The page's name is in the language's script, whose face sets the height of a line.
  const int height = MeasureMixed(dc, *fonts_, model_->PageName() + u"Ag", RightToLeft()).cy;
  ReleaseDC(main_, dc);
  return height;
}

// Looked up by name at each call, so no pointer outlives a removed instance. Null when nothing is
// selected or when the model has no instance of that name.
Instance* BenchWindow::Selected() { return selected_.empty() ? nullptr : model_->Find(selected_); }

// The order matters: the typed texts are read while the old edit controls exist, the form's rows
// are fetched once the model is bound in the new language, and Build comes last because it uses
// both.
void BenchWindow::SetLanguage(uint16_t lang) {
  if (form_.kind != Form::Kind::None)  // keep what the user typed across the new labels
    for (size_t i = 0; i < form_.edits.size() && i < form_.texts.size(); ++i) form_.texts[i] = ReadText(form_.edits[i]);
  model_->SetLanguage(lang);
  if (form_.kind == Form::Kind::Edit)
    if (Instance* i = model_->Find(form_.instance)) form_.rows = model_->FormRows(i->record.Kind);
  Build();  // every window again: the fonts of the script, the direction of the language
}

// The model places first, because the part's shape is worked out from the placed instance. Only
// then can the sheet's bounds be tested, so a refusal has to undo the placement.
bool BenchWindow::PlaceItem(int item, POINT at, std::string& why) {
  Instance* placed = model_->Place(item, at);
  if (!placed) {
    why = "the plug-in gave no instance";
    return false;
  }
  Part part;
  part.type = Part::Type::Plugin;
  part.name = text::ToUtf8(placed->Name());
  part.netName = "x" + LowerCase(part.name);
  part.kind = item;
  part.at = {at.x, at.y};
  ShapePluginPart(part, *placed);
  if (!CircuitSheet::OnSheet(part)) {
    why = "a part at " + std::to_string(at.x) + " " + std::to_string(at.y) + " would leave the canvas";
    model_->Remove(placed->Name());
    // Takes effect only when no instance is left. A refused first part gives its number back, but
    // with Res1 present a refused Res2 leaves the next number at 3.
    model_->RestartNumbers();
    return false;
  }
  sheet_.AddPart(part);
  SyncInstances();
  Select(placed->Name());
  return true;
}

void BenchWindow::Select(const std::u16string& name) {
  selected_ = name;
  RefreshControl();
  InvalidateRect(canvas_, nullptr, TRUE);
}

// PtInRect leaves out the right and bottom edges: a part at x 100 with width 40 is hit from 100 to
// 139. Where parts overlap, the first in the sheet's order is returned.
Part* BenchWindow::PartAt(POINT p) {
  for (Part& part : sheet_.Parts()) {
    const RECT r{part.at.x, part.at.y, part.at.x + part.width, part.at.y + part.height};
    if (PtInRect(&r, p)) return &part;
  }
  return nullptr;
}

// Asks the plug-in again on every call, so visual_ matches the record as it now stands. Whatever
// changes the selection or slot 3 has to call this afterwards.
void BenchWindow::RefreshControl() {
  Instance* instance = Selected();
  visual_ = instance ? model_->Visual(*instance) : VisualControl{};
  if (!visual_.present) {
    SetWindowTextW(controlTitle_, !selected_.empty() ? Wide(selected_ + u": no on-screen control") : L"Nothing selected");
    ShowWindow(trackbar_, SW_HIDE);
    SetWindowTextW(controlValue_, L"");
    return;
  }
  const TVisualRec& v = visual_.record;
  // The range comes before the position, since a trackbar forces a position into the range it has
  // at that moment. Only the second range message redraws.
  SendMessageW(trackbar_, TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(v.VisLow));
  SendMessageW(trackbar_, TBM_SETRANGEMAX, TRUE, static_cast<LPARAM>(v.VisHigh));
  SendMessageW(trackbar_, TBM_SETPOS, TRUE, v.VisSetting);
  ShowWindow(trackbar_, SW_SHOW);
  SetWindowTextW(controlTitle_, Wide(instance->Name() + u": " + model_->Items()[instance->record.Kind].name));
  std::u16string caption;
  // Stops at the first null or after 31 characters, so a caption without a null is not read beyond
  // that.
  for (size_t i = 0; i < 31 && v.VisCaption[i]; ++i) caption += v.VisCaption[i];
  SetWindowTextW(controlValue_, Wide(text::FromUtf8(std::to_string(v.VisSetting)) + u" " + caption));
}

void BenchWindow::Slide(int position) {
  Instance* instance = Selected();
  if (!instance || !visual_.present) return;
  // Setting the position and reading it back lets the trackbar limit it: with a range of 0 to 100,
  // a request for 130 becomes 100. The model, the run and the form then all get the limited value.
  SendMessageW(trackbar_, TBM_SETPOS, TRUE, position);
  const int pos = static_cast<int>(SendMessageW(trackbar_, TBM_GETPOS, 0, 0));
  model_->SetSetting(*instance, pos);
  // During a run the circuit follows from its next point.
  if (circuitRun_ && !circuitRun_->Done())
    if (const Part* part = sheet_.FindPart(text::ToUtf8(instance->Name())))
      circuitRun_->SetSetting(part->netName, pos);
  // Field 3 of the edit form shows the same slot that SetSetting writes. Keeping it in step
  // prevents a later OK from storing the old setting again.
  if (form_.kind == Form::Kind::Edit && form_.instance == instance->Name() && form_.edits.size() > 3)
    SetWindowTextW(form_.edits[3], Wide(text::FromUtf8(std::to_string(pos))));
  // Must follow SetSetting, or the plug-in would answer from the old record and the slider would
  // jump back.
  RefreshControl();
}

// A form open on this instance is closed first, while the instance still exists. Sheet and model
// each hold their own entry under the name, so both are told.
void BenchWindow::RemoveInstance(const std::u16string& name) {
  if (form_.instance == name) CloseForm();
  sheet_.RemovePart(text::ToUtf8(name));
  model_->Remove(name);
  if (selected_ == name) Select(u"");
  InvalidateRect(canvas_, nullptr, TRUE);
}

void BenchWindow::StepRun() {
  if (!circuitRun_) return;
  // More points per tick as the run grows, so that a long run ends in a few hundred ticks.
  const long points = static_cast<long>(plotData_.times.size());
  // With no points yet one step is taken, with 500 points 11, so the batches grow along with the
  // run.
  const long take = std::max<long>(1, points / 50 + 1);
  circuit::RunRow row;
  std::vector<circuit::RunMessage> messages;
  // A negative pauseAt_ means no pause. The count is compared before every step, so a batch of 11
  // begun at 500 points still stops at 505 when that is the pause.
  for (long k = 0; k < take && (pauseAt_ < 0 || static_cast<long>(plotData_.times.size()) < pauseAt_); ++k) {
    if (!circuitRun_->Step(row, messages)) break;
    TakeRow(row, messages);
  }
  model_->PassOnReports();
  InvalidateRect(plot_, nullptr, FALSE);
  const bool paused = pauseAt_ >= 0 && static_cast<long>(plotData_.times.size()) >= pauseAt_;
  if (circuitRun_->Done() || paused) {
    KillTimer(main_, kRunTimer);
    if (circuitRun_->Failed()) AddStatus(u"The run stopped: " + text::FromUtf8(InCanvasTerms(circuitRun_->Failure())));
    // Posted rather than called, so this tick is finished before the next action starts.
    PostMessageW(main_, kNextAction, 0, 0);
  }
}

int BenchWindow::Run() {
  PostMessageW(main_, kNextAction, 0, 0);
  MSG message;
  // GetMessageW gives 0 for the quit message and -1 on an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  for (const std::u16string& line : failureLines_) std::fprintf(stderr, "kovbench: %s\n", text::ToUtf8(line).c_str());
  std::fflush(stderr);
  // The exit code is 2 when a failure was counted and 0 otherwise, so a calling script can tell
  // the two apart.
  return failures_ ? 2 : 0;
}

LRESULT CALLBACK BenchWindow::MainProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  BenchWindow* self = Of(window);
  if (!self) return DefWindowProcW(window, message, w, l);
  switch (message) {
    case kNextAction:
      self->NextAction();
      return 0;
    case WM_APP + 2:  // the form's Close, after the click has been handled
      self->CloseForm();
      return 0;
    case WM_APP + 3:  // the form's OK or Start
      self->PressOk();
      return 0;
    case WM_TIMER:
      if (w == kRunTimer) self->StepRun();
      return 0;
    case WM_HSCROLL:
      // The position is read from the trackbar because the message carries one only for some kinds
      // of movement.
      if (reinterpret_cast<HWND>(l) == self->trackbar_)
        self->Slide(static_cast<int>(SendMessageW(self->trackbar_, TBM_GETPOS, 0, 0)));
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(w);
      const auto& all = kovhost::Languages();
      if (id >= kMenuLanguage && id < kMenuLanguage + static_cast<int>(all.size()))
        self->SetLanguage(all[static_cast<size_t>(id - kMenuLanguage)].code);
      else if (id == kMenuRun)
        self->OpenRunForm();
      else if (id == kMenuRemove)
        self->RemoveSelected();
      else if (id == kMenuProbe)
        self->ProbeSelected();
      else if (id == kMenuNew)
        self->NewCircuit();
      else if (id == kMenuOpen || id == kMenuSave)
        self->AskForNetlist(id == kMenuSave);
      return 0;
    }
    case WM_DRAWITEM:
      self->DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
      return TRUE;
    case WM_MEASUREITEM: {
      // A destruction message as high as its lines in the list's width.
      MEASUREITEMSTRUCT& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      size_t lines = 1;
      if (item.itemData && self->destructionList_) {
        RECT list;
        GetClientRect(self->destructionList_, &list);
        HDC dc = GetDC(self->destructionList_);
        // The 8 pixels are the margins of 4 on each side that DrawItem leaves, so lines are
        // wrapped here to the width they are drawn in.
        lines = WrapMixed(dc, *self->fonts_, FromWide(reinterpret_cast<const wchar_t*>(item.itemData)), list.right - 8,
                          self->RightToLeft())
                    .size();
        ReleaseDC(self->destructionList_, dc);
      }
      // Three lines of 18 pixels give 58, with 4 pixels to spare between messages.
      item.itemHeight = static_cast<UINT>(lines) * static_cast<UINT>(self->LineHeight()) + 4;
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      if (!self->rebuilding_) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

void BenchWindow::ProbeSelected() {
  std::string why;
  // A selected wire comes before a selected part: wire 4 gives "w4", and 0 means that no wire is
  // selected. With neither, the target is empty and no probe changes.
  const std::string target = selectedWire_ ? "w" + std::to_string(selectedWire_) : text::ToUtf8(selected_);
  if (!target.empty() && !sheet_.ToggleProbe(target, why)) AddStatus(text::FromUtf8(why));
  InvalidateRect(canvas_, nullptr, TRUE);
}

void BenchWindow::AskForNetlist(bool save) {
  // Must start as an empty string, because the dialog takes the buffer's contents as the first
  // file name to show.
  wchar_t path[MAX_PATH] = L"";
  OPENFILENAMEW ask{};
  ask.lStructSize = sizeof ask;
  ask.hwndOwner = main_;
  // Pairs of label and pattern, each ended by a null. The written null at the end and the
  // literal's own one together close the list.
  ask.lpstrFilter = L"Netlists (*.cir)\0*.cir\0All files\0*.*\0";
  ask.lpstrFile = path;
  ask.nMaxFile = MAX_PATH;
  ask.lpstrDefExt = L"cir";
  ask.Flags = save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
  // Cancelling gives zero and is no failure, so nothing is reported.
  if (!(save ? GetSaveFileNameW(&ask) : GetOpenFileNameW(&ask))) return;
  std::string why;
  // The dialog has asked before a file is replaced.
  if (!(save ? SaveNetlist(path, true, why) : OpenNetlist(path, why)))
    AddStatus(u"Netlist " + FromWide(path) + u": " + text::FromUtf8(why));
}

// Shared by the palette, the canvas and the plot. BeginPaint marks the area as drawn; without it
// Windows would keep sending WM_PAINT.
void BenchWindow::Paint(HWND window, void (BenchWindow::*paint)(HDC)) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  (this->*paint)(dc);
  EndPaint(window, &ps);
}

LRESULT CALLBACK BenchWindow::PaletteProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  BenchWindow* self = Of(window);
  if (self && message == WM_PAINT) {
    self->Paint(window, &BenchWindow::PaintPalette);
    return 0;
  }
  if (self && message == WM_LBUTTONDOWN) {
    const int y = static_cast<short>(HIWORD(l));
    // Division rounds toward zero, so a click just above the first item also gives 0; the
    // comparison of y with kItemTop rules that out.
    const int item = (y - Layout::kItemTop) / Layout::kItemHeight;
    const int host = (y - Layout::kHostTop) / Layout::kHostHeight;
    // Both are cleared first, so at most one entry is armed and a click beside the entries
    // disarms.
    self->armedItem_ = self->armedHost_ = -1;
    if (y >= Layout::kItemTop && item < static_cast<int>(self->model_->Items().size()))
      self->armedItem_ = item;
    else if (y >= Layout::kHostTop && host < static_cast<int>(std::size(kHostItems)))
      self->armedHost_ = host;
    InvalidateRect(window, nullptr, TRUE);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

LRESULT CALLBACK BenchWindow::CanvasProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  BenchWindow* self = Of(window);
  if (!self) return DefWindowProcW(window, message, w, l);
  // The casts to short keep the sign, as a coordinate can be negative. The point has a meaning
  // only for the mouse messages below.
  const POINT p{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
  switch (message) {
    case WM_PAINT:
      self->Paint(window, &BenchWindow::PaintCanvas);
      return 0;
    case WM_LBUTTONDOWN:
      // Without the focus the canvas would not receive the Delete and Escape keys.
      SetFocus(window);
      if (self->armedItem_ >= 0 || self->armedHost_ >= 0) {
        std::string why;
        const bool placed = self->armedItem_ >= 0 ? self->PlaceItem(self->armedItem_, p, why)
                                                  : self->PlaceHostPart(kHostItems[self->armedHost_].type, p, why);
        if (!placed) self->AddStatus(text::FromUtf8("Nothing placed: " + why));
      } else {
        self->CanvasClick(p, (w & MK_SHIFT) != 0);
        return 0;
      }
      // One click uses up the armed entry, whether or not the part could be placed.
      self->armedItem_ = self->armedHost_ = -1;
      InvalidateRect(self->palette_, nullptr, TRUE);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_MOUSEMOVE:  // a part held by the mouse follows it, its wires routed again
      if (self->drag_ && (w & MK_LBUTTON)) {
        std::string why;
        const auto& [name, grip] = *self->drag_;
        // The grip is taken off the mouse position, so the part does not jump to the pointer: a
        // mouse at x 250 with a grip of 10 puts it at 240. UpdateWindow paints at once instead of
        // waiting for the queue to empty.
        if (self->MovePart(name, {p.x - grip.x, p.y - grip.y}, why)) UpdateWindow(window);
      }
      return 0;
    case WM_LBUTTONUP:
      self->drag_.reset();
      return 0;
    case WM_LBUTTONDBLCLK:
      // The first click of the pair has already arrived as a plain button press and may have
      // started a wire, which is dropped here.
      self->wireStart_.reset();
      if (Part* part = self->PartAt(p)) self->OpenEditForm(text::FromUtf8(part->name));
      return 0;
    case WM_KEYDOWN:
      if (w == VK_DELETE) self->RemoveSelected();
      // The comma puts both calls under the condition: the begun wire is given up and the canvas
      // drawn without it.
      if (w == VK_ESCAPE) self->wireStart_.reset(), InvalidateRect(window, nullptr, TRUE);
      return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

// Handles nothing but painting; StepRun asks for a new picture by invalidating the window after
// each batch.
LRESULT CALLBACK BenchWindow::PlotProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  BenchWindow* self = Of(window);
  if (self && message == WM_PAINT) {
    self->Paint(window, &BenchWindow::PaintPlot);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace workbench
