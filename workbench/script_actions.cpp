// Carrying out the script's actions one by one between messages, and the state dump that
// tests read back.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <fstream>

#include "circuit/spice_number.h"
#include "kovhost/arguments.h"
#include "kovhost/kinds.h"
#include "kovhost/languages.h"
#include "text/number_text.h"
#include "text/utf8.h"
#include "workbench/bench_window.h"
#include "workbench/drawing.h"
#include "workbench/drawing_check.h"
#include "workbench/screenshot.h"

namespace workbench {

namespace {

// Drives the bench window from the parsed script: NextAction takes at most one line per call, and
// Perform maps its verb to the window's own methods or to mouse and key messages for the canvas. A
// failed action is recorded and the script goes on; while a run is going and not paused, no action
// is taken. WriteState repaints the window and then reads model, sheet, form, plot and controls
// into key=value text. The clipped_ list is shared: WriteState empties it, painting fills it, and
// NoteClipped turns its new entries into failures.
std::wstring PathOf(const std::string& utf8) {
  const std::u16string text = text::FromUtf8(utf8);
  return std::wstring(text.begin(), text.end());
}

bool Integer(const std::string& text, long& out) { return kovhost::ParseInteger(text, out); }

// The rectangle of `window` in the pixels of the main window's client area as the screen
// shows them (after any mirroring): what a screenshot of the client area holds there.
RECT OnScreen(HWND main, HWND window) {
  // Both rectangles are taken in screen coordinates and subtracted. Client coordinates of a
  // mirrored window count from its right edge, so converting through them would give positions
  // that do not match the screenshot.
  WINDOWINFO info{};
  // GetWindowInfo needs the size set before the call.
  info.cbSize = sizeof info;
  GetWindowInfo(main, &info);
  RECT r;
  GetWindowRect(window, &r);
  OffsetRect(&r, -info.rcClient.left, -info.rcClient.top);
  return r;
}

// Written as left, top, width, height: {10, 20, 110, 50} gives "10 20 100 30".
std::string Rect(const RECT& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
         std::to_string(r.bottom - r.top);
}

std::string Hex(COLORREF c) {
  // Six hex digits and the terminating zero fit in 8. The text is in the order red, green, blue,
  // although a COLORREF holds red in its lowest byte.
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

}  // namespace

void BenchWindow::ScriptFailure(const std::u16string& line) {
  ++failures_;
  failureLines_.push_back(line);
  AddStatus(line);
}

// The same text is clipped again at each repaint; clippedSeen_ lets it count as a failure only the
// first time.
void BenchWindow::NoteClipped() {
  for (const std::u16string& t : clipped_)
    if (clippedSeen_.insert(t).second) ScriptFailure(u"a text does not fit its place: " + t);
}

void BenchWindow::NextAction() {
  if (Running() && !Paused()) return;  // the run's end asks for the next action
  NoteClipped();  // of the painting since the last action
  // An empty script does not end the bench: without the second condition a bench opened for use by
  // hand would close at the first call.
  if (nextLine_ >= script_.size() && !script_.empty()) {
    // The script's end ends the bench, with or without quit, once what it left is painted.
    RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The forced painting above may have clipped more texts, and there is no later action that
    // would report them.
    NoteClipped();
    DestroyWindow(main_);
    return;
  }
  while (nextLine_ < script_.size()) {
    // The index moves on before Perform runs, so that `quit` can set nextLine_ to the end without
    // being overwritten. `line` refers into script_, which must therefore stay unchanged during
    // the action.
    const ScriptLine& line = script_[nextLine_++];
    std::string error;
    if (!Perform(line, error))
      ScriptFailure(text::FromUtf8("script line " + std::to_string(line.number) + " \"" + line.text + "\": " + error));
    // The action may have started or continued a run. No message is posted then; a run that is
    // paused falls through, so that the script can inspect or continue it.
    if (Running() && !Paused()) return;
    // Let the window paint and settle between actions, as a user's clicks would.
    PostMessageW(main_, WM_APP + 1, 0, 0);
    return;
  }
}

// Compares the verb branch by branch and returns false with `error` filled for the message
// NextAction builds. The line must have at least one word. Order matters where two branches share
// a verb, as with `run form` and `run`.
bool BenchWindow::Perform(const ScriptLine& line, std::string& error) {
  long pauseLong = 0;
  const std::vector<std::string>& w = line.words;
  const std::string& verb = w[0];
  // The count includes the verb, so "wire A B" needs 3. Surplus words pass unless the branch
  // itself checks for them.
  const auto need = [&](size_t count, const char* usage) {
    if (w.size() >= count) return true;
    error = std::string("usage: ") + usage;
    return false;
  };
  // Searches the plug-in instances of the model only; actions that also apply to host parts look
  // in sheet_ instead.
  const auto instance = [&](const std::string& name) -> Instance* {
    Instance* i = model_->Find(text::FromUtf8(name));
    if (!i) error = "no instance named " + name;
    return i;
  };
  if (verb == "place") {
    long item = 0, x = 0, y = 0;
    if (!need(4, "place ITEM X Y")) return false;
    if (!Integer(w[1], item) || item < 0 || item > 5 || !Integer(w[2], x) || !Integer(w[3], y)) {
      error = "ITEM is 0 to 5, X and Y are canvas pixels";
      return false;
    }
    return PlaceItem(static_cast<int>(item), {x, y}, error);
  }
  if (verb == "part" || verb == "ground") {
    long x = 0, y = 0;
    const bool ground = verb == "ground";
    if (!need(ground ? 3 : 4, ground ? "ground X Y" : "part V|I|R|C|L X Y")) return false;
    // A ground has its type from the start; for `part` it stays empty until the loop finds a
    // matching letter, and an empty type is reported as an error below.
    std::optional<Part::Type> type = ground ? std::optional<Part::Type>(Part::Type::Ground) : std::nullopt;
    for (const HostItem& item : kHostItems)
      if (!ground && w[1].size() == 1 && std::toupper(static_cast<unsigned char>(w[1][0])) == HostPartLetter(item.type)[0] &&
          item.type != Part::Type::Ground)
        type = item.type;
    // Without a letter the coordinates stand one word earlier: "ground 40 60" reads words 1 and 2,
    // "part R 40 60" words 2 and 3. The letter may be in either case.
    if (!type || !Integer(w[ground ? 1 : 2], x) || !Integer(w[ground ? 2 : 3], y)) {
      error = ground ? "X and Y are canvas pixels" : "the part is V, I, R, C or L; X and Y are canvas pixels";
      return false;
    }
    return PlaceHostPart(*type, {x, y}, error);
  }
  if (verb == "move") {
    long x = 0, y = 0;
    if (!need(4, "move NAME X Y")) return false;
    if (!Integer(w[2], x) || !Integer(w[3], y)) {
      error = "X and Y are canvas pixels";
      return false;
    }
    return MovePart(w[1], {x, y}, error);
  }
  if (verb == "rotate") {
    if (!need(2, "rotate NAME")) return false;
    return RotatePart(w[1], error);
  }
  if (verb == "drag") {  // as the mouse does: down on a part, moved, up
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!need(5, "drag X0 Y0 X1 Y1") || !Integer(w[1], x0) || !Integer(w[2], y0) || !Integer(w[3], x1) || !Integer(w[4], y1)) {
      error = "usage: drag X0 Y0 X1 Y1";
      return false;
    }
    // SendMessageW returns only after the canvas has handled the message, so the whole drag is
    // done, in this order, before the next action. The coordinates are the canvas's client pixels.
    SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    SendMessageW(canvas_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1));
    SendMessageW(canvas_, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
    return true;
  }
  if (verb == "wire") {
    if (!need(3, "wire A B")) return false;
    return Join(w[1], w[2], error);
  }
  if (verb == "probe") {
    if (!need(2, "probe WIRE|PART")) return false;
    // The canvas is repainted only if the probe was toggled; the comma expression then yields true
    // whatever InvalidateRect returns.
    return sheet_.ToggleProbe(w[1], error) && (InvalidateRect(canvas_, nullptr, TRUE), true);
  }
  if (verb == "remove") {
    if (!need(2, "remove NAME|wN")) return false;
    // A small "w" followed by a digit means a wire, so "w3" is wire 3. Other names, also a lone
    // "w", are looked up as parts.
    if (w[1].size() > 1 && w[1][0] == 'w' && std::isdigit(static_cast<unsigned char>(w[1][1]))) {
      if (!sheet_.FindWire(std::atoi(w[1].c_str() + 1))) {
        error = "no wire " + w[1];
        return false;
      }
      sheet_.RemoveWire(std::atoi(w[1].c_str() + 1));
      InvalidateRect(canvas_, nullptr, TRUE);
      return true;
    }
    const Part* part = sheet_.FindPart(w[1]);
    if (!part) {
      error = "no part named " + w[1];
      return false;
    }
    RemoveInstance(text::FromUtf8(part->name));
    return true;
  }
  if (verb == "select" || verb == "edit") {
    if (!need(2, "select|edit NAME")) return false;
    // Looked up in the sheet, not in the model, so host parts can be selected and edited as well
    // as plug-in instances.
    const Part* part = sheet_.FindPart(w[1]);
    if (!part) {
      error = "no part named " + w[1];
      return false;
    }
    const std::u16string name = text::FromUtf8(part->name);
    if (verb == "select") Select(name);
    else if (part->type == Part::Type::Ground) {
      error = "a ground has no values";
      return false;
    } else {
      OpenEditForm(name);
    }
    return true;
  }
  if (verb == "click") {  // as the mouse does on the canvas
    long x = 0, y = 0;
    if (!need(3, "click X Y [shift]") || !Integer(w[1], x) || !Integer(w[2], y) || (w.size() > 3 && w[3] != "shift")) {
      error = "usage: click X Y [shift]";
      return false;
    }
    // The check above lets a fourth word through only if it is "shift", so the word count alone
    // decides the flag here.
    SendMessageW(canvas_, WM_LBUTTONDOWN, w.size() > 3 ? MK_LBUTTON | MK_SHIFT : MK_LBUTTON, MAKELPARAM(x, y));
    return true;
  }
  if (verb == "key") {
    if (!need(2, "key delete|escape") || (w[1] != "delete" && w[1] != "escape")) {
      error = "usage: key delete|escape";
      return false;
    }
    SendMessageW(canvas_, WM_KEYDOWN, w[1] == "delete" ? VK_DELETE : VK_ESCAPE, 0);
    return true;
  }
  if (verb == "new") {
    NewCircuit();
    return true;
  }
  if (verb == "save" || verb == "open") {
    // The flag counts only if a file name follows it. "save --replace" alone has two words and so
    // saves to a file named "--replace", without leave to overwrite.
    const bool replace = verb == "save" && w.size() > 2 && w[1] == "--replace";
    if (!need(replace ? 3 : 2, "save [--replace] FILE | open FILE")) return false;
    // Taking the rest of the line lets a path hold blanks: for "save --replace my net.cir",
    // After(2) is "my net.cir".
    const std::wstring path = PathOf(line.After(replace ? 2 : 1));
    return verb == "save" ? SaveNetlist(path, replace, error) : OpenNetlist(path, error);
  }
  if (verb == "type") {
    long row = 0;
    if (!need(2, "type ROW TEXT") || !Integer(w[1], row)) return false;
    if (form_.kind == Form::Kind::None || row < 0 || static_cast<size_t>(row) >= form_.edits.size()) {
      error = "no such row in an open form";
      return false;
    }
    // With only "type 3" the text is empty, which is allowed and passes an empty text for that
    // row.
    TypeIntoForm(static_cast<size_t>(row), text::FromUtf8(line.After(2)));
    return true;
  }
  if (verb == "ok") {
    if (form_.kind == Form::Kind::None) {
      error = "no form is open";
      return false;
    }
    // Serves whichever form is open, edit or run.
    if (!PressOk()) {
      error = "the form's values were not taken (see the status list)";
      return false;
    }
    return true;
  }
  if (verb == "close") {
    CloseForm();
    return true;
  }
  if (verb == "slide") {
    long pos = 0;
    if (!need(3, "slide NAME POS") || !instance(w[1])) return false;
    if (!Integer(w[2], pos)) {
      error = "POS is a whole number";
      return false;
    }
    // The on-screen control belongs to the selected instance, so the selection has to come before
    // visual_ is looked at. It stays on this instance afterwards, also when there turns out to be
    // no control.
    Select(text::FromUtf8(w[1]));
    if (!visual_.present) {
      error = w[1] + " has no on-screen control";
      return false;
    }
    Slide(static_cast<int>(pos));
    return true;
  }
  if (verb == "lang") {
    if (!need(2, "lang LANGUAGE")) return false;
    try {
      // The rest of the line is used because a language's name may hold blanks. A name that is not
      // recognised arrives as an exception, which becomes this action's error instead of leaving
      // the message handler.
      SetLanguage(kovhost::LanguageFromText(line.After(1), "lang").code);
    } catch (const std::exception& e) {
      error = e.what();
      return false;
    }
    return true;
  }
  if (verb == "mathlib") {
    if (!need(2, "mathlib off|on") || (w[1] != "off" && w[1] != "on")) {
      error = "usage: mathlib off|on";
      return false;
    }
    model_->SetMathLibrary(w[1] == "on");
    return true;
  }
  // Has to come before the general `run` branch, which would reject "form" because it is no
  // key=value word.
  if (verb == "run" && w.size() == 2 && w[1] == "form") {
    OpenRunForm();
    return true;
  }
  if (verb == "run") {
    std::map<std::string, std::string> tran;  // dt, stop, fixed
    for (size_t k = 1; k < w.size(); ++k) {
      // A word without "=" gets an empty key and ends in the error below. A repeated key takes its
      // last value. For `pause` the condition itself stores the number in pauseLong, so its branch
      // has nothing left to do; pause=0 is refused.
      const size_t eq = w[k].find('=');
      const std::string key = w[k].substr(0, eq == std::string::npos ? 0 : eq);
      const std::string value = eq == std::string::npos ? "" : w[k].substr(eq + 1);
      if ((key == "dt" || key == "stop" || key == "fixed") && !value.empty()) {
        tran[key] = value;
      } else if (key == "pause" && Integer(value, pauseLong) && pauseLong > 0) {
      } else {
        error = "'" + w[k] + "': dt=S, stop=S, fixed=true|false and pause=N (points) are known";
        return false;
      }
    }
    // With none of dt, stop and fixed given, the circuit's analysis is left as it is. Otherwise
    // the missing ones are passed as empty strings, which operator[] creates.
    if (!tran.empty() && !SetTran(tran["dt"], tran["stop"], tran["fixed"], error)) return false;
    // Set before StartRun so that the limit already holds when the first points arrive; -1 means
    // no pause.
    pauseAt_ = pauseLong > 0 ? pauseLong : -1;
    pauseLong = 0;
    if (!StartRun()) {
      error = "the run did not start (see the status list)";
      return false;
    }
    return true;
  }
  if (verb == "continue") {
    if (!Running()) {
      error = "no run is paused";
      return false;
    }
    long more = 0;
    // pauseAt_ is a total, not an increment: with 120 points so far, "continue 30" sets it to 150.
    // Without a positive number the run goes on with no further pause.
    pauseAt_ = w.size() > 1 && Integer(w[1], more) && more > 0 ? static_cast<long>(plotData_.times.size()) + more : -1;
    // Setting a timer with an id already in use replaces it, so this never leaves two run timers
    // going.
    SetTimer(main_, kRunTimerId, 15, nullptr);
    return true;
  }
  if (verb == "shot") {
    if (!need(2, "shot FILE.png")) return false;
    // CaptureClient repaints the window first, so the picture shows the state after the previous
    // action.
    if (!SaveScreenshot(main_, PathOf(line.After(1)))) {
      error = "could not write " + line.After(1);
      return false;
    }
    return true;
  }
  if (verb == "state") {
    if (!need(2, "state FILE")) return false;
    if (!WriteState(PathOf(line.After(1)))) {
      error = "could not write " + line.After(1);
      return false;
    }
    return true;
  }
  if (verb == "quit") {  // the script's end
    // Only the position moves. The window is destroyed by the next NextAction, after the last
    // painting and outside Perform.
    nextLine_ = script_.size();
    return true;
  }
  error = "unknown action '" + verb + "'";
  return false;
}

// The text is gathered in memory and written in one go at the end. The repaint comes first because
// later parts, such as the clipped texts, report what painting left behind.
bool BenchWindow::WriteState(const std::wstring& path) {
  // Everything painted afresh, so that the texts that do not fit are the ones on screen now.
  clipped_.clear();
  SyncInstances();
  // RDW_UPDATENOW makes the painting finish before the call returns; a plain invalidation would
  // leave clipped_ empty here.
  RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  std::string out;
  const auto put = [&](const std::string& key, const std::string& value) { out += key + "=" + value + "\n"; };
  const auto text = [](const std::u16string& t) { return text::ToUtf8(t); };
  const kovhost::Language* lang = kovhost::LanguageOfCode(model_->Language());
  put("language", std::to_string(model_->Language()));
  // A code without a table entry gives a null pointer, written as "?".
  put("language.name", lang ? lang->name : "?");
  put("layout", RightToLeft() ? "rtl" : "ltr");
  RECT client;
  GetClientRect(main_, &client);
  put("window", std::to_string(client.right) + " " + std::to_string(client.bottom));

  // The palette: where each picture is drawn on screen, mirrored or not.
  const RECT palette = OnScreen(main_, palette_);
  put("palette.rect", Rect(palette));
  put("palette.background", Hex(GetSysColor(COLOR_BTNFACE)));
  put("palette.page", text(model_->PageName()));
  put("palette.items", std::to_string(model_->Items().size()));
  for (size_t i = 0; i < model_->Items().size(); ++i) {
    const std::string key = "palette.item." + std::to_string(i);
    RECT pic = PictureRect(i);
    const int width = palette.right - palette.left;
    // PictureRect counts from the palette's leading edge. On a mirrored palette 200 wide, a
    // picture from 10 to 50 appears from 150 to 190; left and right swap roles so that the width
    // stays positive.
    if (RightToLeft()) pic = {width - pic.right, pic.top, width - pic.left, pic.bottom};
    OffsetRect(&pic, palette.left, palette.top);
    put(key + ".name", text(model_->Items()[i].name));
    put(key + ".picture", Rect(pic));
    put(key + ".scale", std::to_string(Layout::kScale));
  }

  put("canvas.rect", Rect(OnScreen(main_, canvas_)));
  put("instances", std::to_string(model_->Instances().size()));
  size_t n = 0;
  for (Instance& i : model_->Instances()) {
    const std::string key = "instance." + std::to_string(n++);
    put(key + ".name", text(i.Name()));
    put(key + ".kind", std::to_string(i.record.Kind));
    put(key + ".at", std::to_string(i.at.x) + " " + std::to_string(i.at.y));
    put(key + ".symbol", std::to_string(i.record.SymWidth) + " " + std::to_string(i.record.SymHeight));
    put(key + ".bitmap", i.symbol ? "yes" : "no");
    std::string points;
    // The count comes from the instance's record, so the loop also stops at KOVRIM_MAX_POINTS if
    // the record claims more.
    for (uint16_t k = 0; k < i.record.PointCount && k < KOVRIM_MAX_POINTS; ++k)
      points += (k ? "," : "") + std::to_string(i.record.Points[k].X) + " " + std::to_string(i.record.Points[k].Y);
    put(key + ".points", points);
    std::u16string values;
    // Each value is followed by ";", the last one too, so an empty value still shows: "10;;" is
    // two values, the second empty.
    for (const std::u16string& v : model_->Values(i)) values += v + u";";
    put(key + ".values", text(values));
  }
  // The circuit: parts with their nodes, wires with their ends and nodes, probes.
  const auto nodes = sheet_.Nodes();
  put("parts", std::to_string(sheet_.Parts().size()));
  for (size_t k = 0; k < sheet_.Parts().size(); ++k) {
    const Part& p = sheet_.Parts()[k];
    const std::string key = "part." + std::to_string(k);
    put(key + ".name", p.name);
    put(key + ".type", p.type == Part::Type::Plugin ? "plugin" : HostPartLetter(p.type));
    put(key + ".net", p.netName);
    put(key + ".at", std::to_string(p.at.x) + " " + std::to_string(p.at.y));
    put(key + ".size", std::to_string(p.width) + " " + std::to_string(p.height));
    put(key + ".turns", std::to_string(p.turns));
    const Box label = LabelBox(p, sheet_.Parts());
    put(key + ".label", std::to_string(label.x) + " " + std::to_string(label.y) + " " + std::to_string(label.w) + " " +
                            std::to_string(label.h));
    put(key + ".value", p.value);
    std::string names;
    // at() throws if the name is absent, so sheet_.Nodes() must have an entry for every part,
    // including one with no wires.
    for (const std::string& node : nodes.at(p.name)) names += (names.empty() ? "" : " ") + node;
    put(key + ".nodes", names);
  }
  put("wires", std::to_string(sheet_.Wires().size()));
  for (size_t k = 0; k < sheet_.Wires().size(); ++k) {
    const Wire& wire = sheet_.Wires()[k];
    const std::string key = "wire." + std::to_string(k);
    // An empty part name marks an end that sits on another wire. An end on a part reads like "R1:0
    // at 40 60", one on a wire like "w3 at 40 60".
    const auto end = [](const WireEnd& e) {
      return (e.part.empty() ? "w" + std::to_string(e.wire) : e.part + ":" + std::to_string(e.point)) + " at " +
             std::to_string(e.at.x) + " " + std::to_string(e.at.y);
    };
    put(key + ".number", std::to_string(wire.number));
    put(key + ".a", end(wire.a));
    put(key + ".b", end(wire.b));
    put(key + ".node", sheet_.NodeOfWire(wire.number));
    std::string path;
    for (const Spot& s : wire.path) path += (path.empty() ? "" : ",") + std::to_string(s.x) + " " + std::to_string(s.y);
    put(key + ".path", path);
  }
  std::string dots;
  for (const Spot& s : sheet_.Dots()) dots += (dots.empty() ? "" : ",") + std::to_string(s.x) + " " + std::to_string(s.y);
  put("dots", dots);
  // The drawing's own check: what a reader would misread.
  const std::vector<std::string> faults = DrawingFaults(DrawingOf(sheet_));
  put("drawing.faults", std::to_string(faults.size()));
  for (size_t k = 0; k < faults.size(); ++k) put("drawing.fault." + std::to_string(k), faults[k]);
  std::string probes;
  for (const std::string& h : sheet_.ProbeHeadings()) probes += (probes.empty() ? "" : " ") + h;
  put("probes", probes);
  put("run.analysis", analysis_);
  put("selected", text(selected_));

  put("form", form_.kind == Form::Kind::Edit ? "edit" : form_.kind == Form::Kind::Run ? "run" : "none");
  if (form_.kind != Form::Kind::None) {
    put("form.instance", text(form_.instance));
    put("form.rect", Rect(OnScreen(main_, formWindow_)));
    put("form.rows", std::to_string(form_.edits.size()));
    for (size_t r = 0; r < form_.edits.size(); ++r) {
      const std::string key = "form.row." + std::to_string(r);
      put(key + ".label", text(form_.rows[r].label));
      put(key + ".unit", text(form_.rows[r].unit));
      put(key + ".value", text(ReadText(form_.edits[r])));
      put(key + ".edit", Rect(OnScreen(main_, form_.edits[r])));
      // The checks may be fewer than the rows, so the index is tested before the entry is read.
      const bool mended = r < form_.checks.size() && form_.checks[r].Mended();
      put(key + ".mended", mended ? "1" : "0");
      if (mended) {
        put(key + ".typed", text(form_.checks[r].typed));
        put(key + ".note", text(ReadText(form_.notes[r])));
        TTTOOLINFOW tool{};
        wchar_t tip[256] = L"";
        tool.cbSize = sizeof tool;
        tool.hwnd = formWindow_;
        // A tooltip's tool is found by window and id together; here the id is the edit's handle.
        // Both must equal what was used when the tool was added, or the text stays empty.
        tool.uId = reinterpret_cast<UINT_PTR>(form_.edits[r]);
        tool.lpszText = tip;
        SendMessageW(tooltip_, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
        put(key + ".tooltip", text(FromWide(tip)));
      }
    }
  }

  // The control, read back from the trackbar itself.
  const bool shown = visual_.present && IsWindowVisible(trackbar_);
  put("control", shown ? "trackbar" : "none");
  if (shown) {
    put("control.instance", text(selected_));
    put("control.range", std::to_string(SendMessageW(trackbar_, TBM_GETRANGEMIN, 0, 0)) + " " +
                             std::to_string(SendMessageW(trackbar_, TBM_GETRANGEMAX, 0, 0)));
    put("control.position", std::to_string(SendMessageW(trackbar_, TBM_GETPOS, 0, 0)));
    put("control.caption", text(ReadText(controlValue_)));
    put("control.rect", Rect(OnScreen(main_, trackbar_)));
  }
  put("control.title.rect", Rect(OnScreen(main_, controlTitle_)));

  put("plot.rect", Rect(OnScreen(main_, plot_)));
  put("plot.points", std::to_string(plotData_.times.size()));
  // Three states: "paused", "1" while points are being computed, and "0" when there is no run.
  put("plot.running", Running() ? (Paused() ? "paused" : "1") : "0");
  put("plot.failure", circuitRun_ && circuitRun_->Failed() ? circuitRun_->Failure() : "");
  put("plot.title", PlotTitle(plotData_));
  put("plot.xaxis", text::RoundTripNumber(plotData_.x0) + " " + text::RoundTripNumber(plotData_.x1));
  const auto panels = PlotPanels(plotData_);
  put("plot.panels", std::to_string(panels.size()));
  for (size_t k = 0; k < panels.size(); ++k) {
    std::string names;
    // Each name brings its own leading blank, so the panel's heading and its trace names join
    // without further separators.
    for (size_t t : panels[k].second) names += " " + plotData_.traces[t].name;
    put("plot.panel." + std::to_string(k), panels[k].first + names);
  }
  put("plot.labels", std::to_string(plotLabels_.size()));  // the tick labels, in the plot's pixels
  for (size_t k = 0; k < plotLabels_.size(); ++k) {
    const RECT& r = plotLabels_[k].second;
    // The label's text and its rectangle are parted by "|", for example "0.5|12 200 30 14".
    put("plot.label." + std::to_string(k), plotLabels_[k].first + "|" + Rect(r));
  }
  put("plot.traces", std::to_string(plotData_.traces.size()));
  for (size_t s = 0; s < plotData_.traces.size(); ++s) {
    const PlotTrace& trace = plotData_.traces[s];
    const std::string key = "plot.trace." + std::to_string(s);
    put(key + ".name", trace.name);
    put(key + ".colour", Hex(trace.colour));
    put(key + ".rating", text::RoundTripNumber(trace.rating));
    // A trace has no values before the first point, and back() must not be called on an empty
    // vector.
    put(key + ".last", trace.values.empty() ? "" : text::RoundTripNumber(trace.values.back()));
    // Longer runs leave out the values key altogether, which keeps the file small; the last value
    // above is written in either case.
    if (trace.values.size() <= 5000) {  // every value of a short run, for comparisons
      std::string values;
      for (double v : trace.values) values += (values.empty() ? "" : " ") + text::RoundTripNumber(v);
      put(key + ".values", values);
    }
  }
  const int destruction = static_cast<int>(SendMessageW(destructionList_, LB_GETCOUNT, 0, 0));
  put("destruction.count", std::to_string(destruction));
  for (int k = 0; k < destruction; ++k) {
    // LB_GETTEXTLEN does not count the terminating zero, but LB_GETTEXT writes it, hence the extra
    // element.
    std::vector<wchar_t> item(static_cast<size_t>(SendMessageW(destructionList_, LB_GETTEXTLEN, k, 0)) + 1, L'\0');
    SendMessageW(destructionList_, LB_GETTEXT, k, reinterpret_cast<LPARAM>(item.data()));
    put("destruction." + std::to_string(k), text(FromWide(item.data())));
  }
  const int status = static_cast<int>(SendMessageW(statusList_, LVM_GETITEMCOUNT, 0, 0));
  put("status.count", std::to_string(status));
  for (int k = 0; k < status; ++k) {
    // The list view copies at most 1023 characters and the zero, so a longer status line is cut in
    // the dump.
    wchar_t item[1024] = L"";
    LVITEMW get{};
    get.iSubItem = 0;
    get.pszText = item;
    get.cchTextMax = 1024;
    SendMessageW(statusList_, LVM_GETITEMTEXTW, k, reinterpret_cast<LPARAM>(&get));
    put("status." + std::to_string(k), text(FromWide(item)));
  }

  put("clipped.count", std::to_string(clipped_.size()));
  for (size_t k = 0; k < clipped_.size(); ++k) put("clipped." + std::to_string(k), text(clipped_[k]));

  // Binary mode keeps the line ends as "\n"; text mode would turn them into "\r\n".
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  const bool written = fwrite(out.data(), 1, out.size(), file) == out.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // too, because buffered bytes may reach the disk, and fail, only at the close.
  return fclose(file) == 0 && written;
}

}  // namespace workbench
