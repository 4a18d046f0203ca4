// Loading and binding the plug-in.
#include "refhost/plugin.h"

#include <stdexcept>
#include <thread>

namespace refhost {

std::wstring ExecutableFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  // "C:\host\run.exe" gives "C:\host", without the trailing separator; callers add their own. A
  // path with no separator gives the current folder.
  const size_t slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : folder.substr(0, slash);
}

Plugin::Plugin(const std::wstring& kovrimFolder, const std::wstring& numlibFolder,
               const std::wstring& kovrimName) {
  numlib_ = LoadLibraryW((numlibFolder + L"\\numlib.dll").c_str());
  kovrim_ = LoadLibraryW((kovrimFolder + L"\\" + kovrimName).c_str());
  if (!numlib_ || !kovrim_) throw std::runtime_error("cannot load Kovrim.dll or numlib.dll");
// One name serves as both the member of Exports and the text looked up, so the two cannot drift
// apart. An export that is not found leaves its pointer null and raises no error here.
#define KOVRIM_LOOK_UP(name) \
  api_.name = reinterpret_cast<decltype(api_.name)>(reinterpret_cast<void*>(GetProcAddress(kovrim_, #name)))
  KOVRIM_LOOK_UP(PElectro);
  KOVRIM_LOOK_UP(RInCompo);
  KOVRIM_LOOK_UP(GetTypOp);
  KOVRIM_LOOK_UP(Identity);
  KOVRIM_LOOK_UP(GetCompo);
  KOVRIM_LOOK_UP(PrintCompo);
  KOVRIM_LOOK_UP(GetValCompo);
  KOVRIM_LOOK_UP(ImagCompo);
  KOVRIM_LOOK_UP(DonneCompo);
  KOVRIM_LOOK_UP(SupImage);
  KOVRIM_LOOK_UP(PointCompo);
  KOVRIM_LOOK_UP(MakeCompo);
  KOVRIM_LOOK_UP(ChangeCompo);
  KOVRIM_LOOK_UP(NumChgCompo);
  KOVRIM_LOOK_UP(TypeCompoVisual);
  KOVRIM_LOOK_UP(InitParCompo);
  KOVRIM_LOOK_UP(CtlValCompo);
  KOVRIM_LOOK_UP(CalCompo);
  KOVRIM_LOOK_UP(CalOpera);
#undef KOVRIM_LOOK_UP
}

Plugin::~Plugin() {
  // Released in the reverse order of loading: the plug-in goes before the math library it was
  // bound to.
  if (kovrim_) FreeLibrary(kovrim_);
  if (numlib_) FreeLibrary(numlib_);
}

void Plugin::Bind(HWND hostWindow, uint16_t lang, uint32_t appHandle) {
  // The list lives only for the duration of this call; the DLL handle in it stays good as long as
  // this Plugin does.
  ModuleList modules;
  modules.Add(u"numlib.dll", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(numlib_)));
  modules.Commit();
  api_.PElectro(reinterpret_cast<void*>(uintptr_t{appHandle}), hostWindow, lang,
                modules.Variable(), 0);
  boundWindow_ = hostWindow;
}

void Plugin::BindWithoutConversions(HWND hostWindow, uint16_t lang) {
  ModuleList modules;
  // Kovrim.dll itself stands in for a math library that lacks both functions.
  modules.Add(u"NUMLIB.DLL", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(kovrim_)));
  modules.Commit();
  api_.PElectro(nullptr, hostWindow, lang, modules.Variable(), 0);
  boundWindow_ = hostWindow;
}

DWORD WINAPI Plugin::RunLockProbe(LPVOID context) {
  // The context points to a local of LockIsFree, so the function pointer is copied out before the
  // call that may block.
  auto bind = *static_cast<decltype(&::PElectro)*>(context);
  HostArrayOf<TModuleEntry> modules(1);
  modules[0].ModHandle = 0;
  bind(0, nullptr, 0, modules.Variable(), 0);
  return 0;
}

bool Plugin::LockIsFree(DWORD timeoutMs) const {
  // The probe is PElectro with a module list whose first entry has handle 0: it takes
  // CompoLock, reports error 1 to a null window (which gives no buffer) and stores nothing.
  auto probe = api_.PElectro;
  // The probe needs a thread of its own: a re-entrant lock would let the calling thread in
  // although it holds the lock itself, and a blocked call could not be timed out.
  HANDLE thread = CreateThread(nullptr, 0, &Plugin::RunLockProbe, &probe, 0, nullptr);
  const DWORD waited = WaitForSingleObject(thread, timeoutMs);
  if (waited != WAIT_OBJECT_0) return false;  // the thread is left blocked: the lock is held
  CloseHandle(thread);
  return true;
}

// Only queues the entry; Variable() does not show it until Commit() has run.
void ModuleList::Add(const char16_t* name, uint32_t handle) { pending_.push_back({name, handle}); }

void ModuleList::Commit() {
  // Rebuilds the whole block, zero-filled, from everything added so far, so a second Commit()
  // after more Add() calls lays out old and new entries together. Element addresses taken earlier
  // may no longer hold, while Variable() stays the same. With nothing added the array variable is
  // null.
  entries_.Resize(static_cast<int32_t>(pending_.size()));
  for (size_t i = 0; i < pending_.size(); ++i) {
    SetField(entries_[static_cast<int32_t>(i)].ModName, pending_[i].name.c_str());
    entries_[static_cast<int32_t>(i)].ModHandle = pending_[i].handle;
  }
}

}  // namespace refhost
