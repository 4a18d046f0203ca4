// The bench's window: the palette of the catalogue page, the canvas with the placed
// instances, the on-screen control of the selected instance, the plot and destruction list of
// a run, the status list of the plug-in's reports, and the edit and run forms. It takes its
// actions from the mouse and from a script (script.h).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "kovhost/descriptor_labels.h"
#include "refhost/picture_pixels.h"
#include "workbench/bench_model.h"
#include "workbench/mixed_text.h"
#include "workbench/plot_data.h"
#include "workbench/script.h"
#include "workbench/transient_run.h"

namespace workbench {

// Geometry in the window's own (logical) pixels; Hebrew and Arabic mirror it.
struct Layout {
  static constexpr int kWidth = 1100, kHeight = 700;
  static constexpr int kPaletteWidth = 250, kTopHeight = 520;
  static constexpr int kCanvasWidth = 500;
  static constexpr int kItemTop = 46, kItemHeight = 50, kPictureX = 12, kScale = 2;
  static constexpr int kRowHeight = 30;
};

class BenchWindow {
 public:
  BenchWindow(HINSTANCE instance, std::vector<ScriptLine> script);
  ~BenchWindow();
  // The message loop; the exit status: 0, or 2 when a script action failed.
  int Run();

  // Window procedures (static, dispatching to the object kept in the window's user data).
  static LRESULT CALLBACK MainProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK PaletteProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK CanvasProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK PlotProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);

 private:
  struct Form {
    enum class Kind { None, Edit, Run } kind = Kind::None;
    std::u16string instance;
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
  RECT PictureRect(size_t item) const;  // in the palette's logical pixels

  // What the user (or the script) does.
  void SetLanguage(uint16_t lang);
  bool PlaceItem(int item, POINT at);
  void Select(const std::u16string& name);
  void OpenEditForm(const std::u16string& name);
  void OpenRunForm(const std::u16string& name);
  void TypeIntoForm(size_t row, const std::u16string& text);
  bool PressOk();
  bool StartRun();
  void Slide(int position);
  void RemoveInstance(const std::u16string& name);
  void RefreshControl();
  void StepRun();
  Instance* Selected();
  Instance* InstanceAt(POINT canvasPoint);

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
  std::unique_ptr<TransientRun> run_;
  std::u16string runTitle_;
  std::vector<std::u16string> destructionLines_;
  PlotData plotData_;
  std::vector<std::u16string> clipped_;  // texts that did not fit, since the last state dump
  std::vector<HWND> ownTexts_;

  HWND main_ = nullptr, palette_ = nullptr, canvas_ = nullptr, plot_ = nullptr;
  HWND controlTitle_ = nullptr, trackbar_ = nullptr, controlValue_ = nullptr;
  HWND destructionList_ = nullptr, statusList_ = nullptr, formWindow_ = nullptr, tooltip_ = nullptr;
  std::unique_ptr<ScriptFonts> fonts_, boldFonts_, smallFonts_;
  HFONT font_ = nullptr;  // of the standard controls that hold Latin text only
  HWND formHeading_ = nullptr;
};

}  // namespace workbench
