// The plug-in as a host sees it: Kovrim.dll and the math library loaded by path, the exports
// looked up by name, and the binding through PElectro with the host's module list.
#pragma once

#include <windows.h>

#include <string>

#include "kovrim.h"
#include "refhost/host_arrays.h"

namespace refhost {

// The folder of the running executable, where the build puts both DLLs.
std::wstring ExecutableFolder();

struct Exports {
  decltype(&::PElectro) PElectro = nullptr;
  decltype(&::RInCompo) RInCompo = nullptr;
  decltype(&::GetTypOp) GetTypOp = nullptr;
  decltype(&::Identity) Identity = nullptr;
  decltype(&::GetCompo) GetCompo = nullptr;
  decltype(&::PrintCompo) PrintCompo = nullptr;
  decltype(&::GetValCompo) GetValCompo = nullptr;
  decltype(&::ImagCompo) ImagCompo = nullptr;
  decltype(&::DonneCompo) DonneCompo = nullptr;
  decltype(&::SupImage) SupImage = nullptr;
  decltype(&::PointCompo) PointCompo = nullptr;
  decltype(&::MakeCompo) MakeCompo = nullptr;
  decltype(&::ChangeCompo) ChangeCompo = nullptr;
  decltype(&::NumChgCompo) NumChgCompo = nullptr;
  decltype(&::TypeCompoVisual) TypeCompoVisual = nullptr;
  decltype(&::InitParCompo) InitParCompo = nullptr;
  decltype(&::CtlValCompo) CtlValCompo = nullptr;
  decltype(&::CalCompo) CalCompo = nullptr;
  decltype(&::CalOpera) CalOpera = nullptr;
};

class Plugin {
 public:
  // Loads Kovrim.dll and numlib.dll from `folder` (the executable's folder by default).
  explicit Plugin(const std::wstring& folder = ExecutableFolder()) : Plugin(folder, folder) {}
  // The two DLLs from folders of their own, as an installed layout keeps them; the plug-in
  // under `kovrimName` (a copy under another name is a module of its own).
  Plugin(const std::wstring& kovrimFolder, const std::wstring& numlibFolder,
         const std::wstring& kovrimName = L"Kovrim.dll");
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  HMODULE Module() const { return kovrim_; }
  HMODULE MathLibrary() const { return numlib_; }
  const Exports& Api() const { return api_; }
  FARPROC Address(const char* name) const { return GetProcAddress(kovrim_, name); }

  // Binds with a module list of one entry, "numlib.dll" and its handle.
  void Bind(HWND hostWindow, uint16_t lang, uint32_t appHandle = 0x1234);
  // Binds with a module list whose only entry names a library without the conversions, so
  // that the look-ups of StrKyvToFloat and StrToStrKyv find nothing.
  void BindWithoutConversions(HWND hostWindow, uint16_t lang);

  // True when CompoLock is free: a locked export called from another thread completes.
  bool LockIsFree(DWORD timeoutMs = 2000) const;

 private:
  static DWORD WINAPI RunLockProbe(LPVOID context);
  HMODULE kovrim_ = nullptr;
  HMODULE numlib_ = nullptr;
  Exports api_;
  HWND boundWindow_ = nullptr;
};

// A module list for PElectro.
class ModuleList {
 public:
  void Add(const char16_t* name, uint32_t handle);
  TModuleEntry** Variable() { return entries_.Variable(); }
  void Commit();  // lays the added entries out as a host array

 private:
  struct Pending { std::u16string name; uint32_t handle; };
  std::vector<Pending> pending_;
  HostArrayOf<TModuleEntry> entries_;
};

// A module list whose one entry has handle 0: PElectro with it reports error 1 ("Handle=0")
// to the window of that call, the one report a host can make without a circuit.
class ZeroHandleModules {
 public:
  ZeroHandleModules() {
    list_.Add(u"numlib.dll", 0);
    list_.Commit();
  }
  TModuleEntry** Variable() { return list_.Variable(); }
  void Report(const Exports& api, HWND window) { api.PElectro(0, window, 9, list_.Variable(), 0); }

 private:
  ModuleList list_;
};

}  // namespace refhost
