// The bench's window: the palette of the catalogue page, the canvas with the placed
// instances, the on-screen control of the selected instance, the plot and destruction list of
// a run, the status list of the plug-in's reports, and the edit and run forms. It takes its
// actions from the mouse and from a script (script.h).
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kovhost/descriptor_labels.h"
#include "refhost/picture_pixels.h"
#include "workbench/bench_model.h"
#include "workbench/mixed_text.h"
#include "workbench/plot_data.h"
#include "workbench/script.h"
#include "workbench/circuit_run.h"
#include "workbench/circuit_sheet.h"
#include "workbench/netlist_document.h"

namespace workbench {

// Geometry in the window's own (logical) pixels; Hebrew and Arabic mirror it.
struct Layout {
  static constexpr int kWidth = 1100, kHeight = 700;
  static constexpr int kPaletteWidth = 250, kTopHeight = kSheetHeight;
  static constexpr int kCanvasWidth = kSheetWidth;
  static constexpr int kItemTop = 46, kItemHeight = 46, kPictureX = 12, kScale = 2;
  // The host's own parts under the plug-in's: a heading, then a row per part.
  static constexpr int kHostHeading = kItemTop + 6 * kItemHeight + 2, kHostTop = kHostHeading + 26, kHostHeight = 28;
  static constexpr int kRowHeight = 30;
};

struct NetlistOpening;

// The analysis of a new canvas: a transient at the step the engine controls, as kovhost net
// runs one by default; the run form's "Fixed step" (the line's word "fixed") turns it fixed.
inline constexpr char kNewAnalysis[] = ".tran 1m 100m";

// The palette's host parts, in their order there.
struct HostItem {
  Part::Type type;
  const char* name;
};
inline constexpr HostItem kHostItems[] = {
    {Part::Type::Ground, "Ground"},           {Part::Type::VoltageSource, "Voltage source"},
    {Part::Type::CurrentSource, "Current source"}, {Part::Type::Resistor, "Resistor"},
    {Part::Type::Capacitor, "Capacitor"},     {Part::Type::Inductor, "Inductor"},
};

// A plug-in instance's size and connection points on the canvas.
void ShapePluginPart(Part& part, const Instance& instance);

class BenchWindow {
 public:
  static constexpr UINT_PTR kRunTimerId = 1;
  BenchWindow(HINSTANCE instance, std::vector<ScriptLine> script);
  ~BenchWindow();
  // The message loop; the exit status: 0, or 2 when a script action failed (each failure
  // written to standard error).
  int Run();

  // Window procedures (static, dispatching to the object kept in the window's user data).
  static LRESULT CALLBACK MainProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK PaletteProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK CanvasProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK PlotProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);

 private:
  struct Form {
    enum class Kind { None, Edit, Part, Run } kind = Kind::None;
    std::u16string instance;  // Edit: the plug-in instance; Part: the host part
    std::vector<kovhost::SlotLabel> rows;
    std::vector<std::u16string> texts;  // what the fields hold (kept across a rebuild)
    std::vector<FieldCheck> checks;     // after OK, one per row
    std::vector<HWND> edits, notes;
  };

  // Windows: built anew when the reading direction changes.
  void Build();
  void BuildForm();
  void CloseForm();
  HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h,
             int id = 0, DWORD exStyle = 0);
  bool RightToLeft() const;

  // Painting.
  void Paint(HWND window, void (BenchWindow::*paint)(HDC));
  void PaintPalette(HDC dc);
  void PaintCanvas(HDC dc);
  void PaintPlot(HDC dc);
  void PaintHostPart(HDC dc, const Part& part, int left, int top, int scale);
  // The plot of the run starting: its x axis from the analysis, a trace per column with the
  // rating of an instance's power.
  void PreparePlot();
  RECT PictureRect(size_t item) const;  // in the palette's logical pixels

  // What the user (or the script) does.
  void SetLanguage(uint16_t lang);
  bool PlaceItem(int item, POINT at, std::string& why);
  void Select(const std::u16string& name);
  void OpenEditForm(const std::u16string& name);
  void OpenPartForm(const std::string& name);
  void OpenRunForm();
  void TypeIntoForm(size_t row, const std::u16string& text);
  bool PressOk();
  bool StorePartValues();
  bool StartRun();
  // The .tran of the next run with the numbers and the fixed word given (empty: as they are);
  // another analysis becomes a .tran.
  bool SetTran(const std::string& dt, const std::string& stop, const std::string& fixed, std::string& why);
  void Slide(int position);
  void RemoveInstance(const std::u16string& name);
  void RefreshControl();
  void StepRun();
  Instance* Selected();
  Instance* InstanceAt(POINT canvasPoint);
  Part* PartAt(POINT canvasPoint);

  // The circuit (circuit_actions.cpp).
  bool PlaceHostPart(Part::Type type, POINT at, std::string& why);
  // A part moved or turned with its wires (and its instance's place), or refused.
  bool MovePart(const std::string& name, Spot at, std::string& why);
  bool RotatePart(const std::string& name, std::string& why);
  // The plug-in instances' labels from their values now (the wires routed again round a label
  // that changed), their places from the sheet's.
  void SyncInstances();
  bool Join(const std::string& a, const std::string& b, std::string& why);
  void CanvasClick(POINT at, bool shift);
  void RemoveSelected();
  void ProbeSelected();
  void AskForNetlist(bool save);
  // The netlist of kovhost net that the canvas is saved as and run with.
  std::string Netlist() const;
  CanvasLines CanvasText() const;
  // A message of the engine about the canvas's netlist in the user's terms: its place as the
  // line of the file the canvas was opened from (or as the canvas's own line), and the canvas's
  // names beside the netlist's.
  std::string InCanvasTerms(const std::string& message) const;
  std::string PartLine(const Part& part, const std::vector<std::string>& nodes) const;
  void NewCircuit();
  // Refused (with `why`) over an existing file other than the canvas's own, unless `replace`.
  bool SaveNetlist(const std::wstring& path, bool replace, std::string& why);
  bool OpenNetlist(const std::wstring& path, std::string& why);
  // The steps of an opening (netlist_file.cpp).
  bool PlaceElements(NetlistOpening& opening, std::string& why);
  void DrawWires(NetlistOpening& opening);
  void TakeProbes(NetlistOpening& opening);
  void TakeRow(const circuit::RunRow& row, const std::vector<circuit::RunMessage>& messages);
  bool Running() const { return circuitRun_ && !circuitRun_->Done(); }
  bool Paused() const { return pauseAt_ >= 0 && static_cast<long>(plotData_.times.size()) >= pauseAt_; }

  // Statics and list items, drawn by the bench in the fonts of their scripts.
  void DrawItem(const DRAWITEMSTRUCT& item);
  // Every text the bench draws goes through here: what does not fit its place is noted for
  // the state dump (a test reads it in every language).
  void Text(HDC dc, const ScriptFonts& fonts, const std::u16string& text, RECT rect, bool rightToLeft,
            Align align = Align::Start);
  // The height of a line of the standard face in the current language's script.
  int LineHeight() const;
  // A static holding the bench's own English text: left to right also in a mirrored window.
  HWND OwnText(HWND parent, const wchar_t* text, int x, int y, int w, int h);
  // Lists.
  void AddStatus(const std::u16string& line);
  void FillLists();

  // The script.
  void NextAction();
  // A failed action or a text that does not fit: in the status list, on standard error at the
  // end, and the exit status 2.
  void ScriptFailure(const std::u16string& line);
  void NoteClipped();  // the texts clipped since the last state dump that were not yet noted
  bool Perform(const ScriptLine& line, std::string& error);
  bool WriteState(const std::wstring& path);
  std::u16string ReadText(HWND window) const;

  HINSTANCE instance_;
  std::vector<ScriptLine> script_;
  size_t nextLine_ = 0;
  int failures_ = 0;
  bool rebuilding_ = false;

  std::vector<std::u16string> statusLines_;
  std::unique_ptr<BenchModel> model_;
  std::vector<refhost::Pixels> itemPixels_;
  int armedItem_ = -1;  // palette item clicked, waiting for a canvas click
  std::u16string selected_;
  VisualControl visual_;
  Form form_;
  CircuitSheet sheet_;
  std::optional<WireEnd> wireStart_;  // a point clicked, waiting for the wire's other end
  int armedHost_ = -1;                // a host part of the palette, waiting for a canvas click
  int selectedWire_ = 0;
  std::optional<std::pair<std::string, Spot>> drag_;  // the part the mouse holds, and where
  // The opened netlist's lines, written back when saved, and the analysis of the next run.
  NetlistDocument document_;
  std::string analysis_ = kNewAnalysis;
  std::string file_;  // UTF-8: the file the canvas was opened from or last saved to; empty for a new one
  std::unique_ptr<CircuitRun> circuitRun_;
  long pauseAt_ = -1;  // the run waits after this many points (a script's run pause=N)
  std::map<std::string, long> lastMessage_;  // per instance: the point of its last message
  std::vector<std::u16string> destructionLines_;
  PlotData plotData_;
  std::vector<std::u16string> clipped_;  // texts that did not fit, since the last state dump
  std::vector<std::pair<std::string, RECT>> plotLabels_;  // the plot's tick labels as last painted
  std::set<std::u16string> clippedSeen_;
  std::vector<std::u16string> failureLines_;
  std::vector<HWND> ownTexts_;

  HWND main_ = nullptr, palette_ = nullptr, canvas_ = nullptr, plot_ = nullptr;
  HWND controlTitle_ = nullptr, trackbar_ = nullptr, controlValue_ = nullptr;
  HWND destructionList_ = nullptr, statusList_ = nullptr, formWindow_ = nullptr, tooltip_ = nullptr;
  std::unique_ptr<ScriptFonts> fonts_, boldFonts_, smallFonts_;
  HFONT font_ = nullptr;  // of the standard controls that hold Latin text only
  HWND formHeading_ = nullptr;
};

}  // namespace workbench
