// Hosts that load the plug-in on demand: two thousand cycles of load, bind, a round of calls
// through every export (refusals among them) and unload leave the process's TLS indexes,
// kernel handles and committed memory where they were, and every round gives the first
// round's bytes. Pictures outlive the module that made them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/process_resources.h"
#include "refhost/sample_circuit.h"
#include "refhost/seh.h"

using namespace refhost;

namespace {

constexpr int kCycles = 2000;
constexpr int64_t kMemorySlack = 1024 * 1024;

// What one round gives back, byte for byte.
class Transcript {
 public:
  template <class T>
  void Add(const T& value) { AddBytes(&value, sizeof value); }
  void AddBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + size);
  }
  void AddText(const std::vector<wchar_t>& text) { AddBytes(text.data(), text.size() * sizeof(wchar_t)); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

void AddPicture(Transcript& out, void* bitmap) {
  BITMAP info{};
  out.Add(GetObjectW(bitmap, sizeof info, &info));
  out.Add(info.bmWidth);
  out.Add(info.bmHeight);
  out.Add(info.bmBitsPixel);
}

// One call of every export, in a host's order: catalogue, pictures, a new instance and its
// edit form, its elements, the run; and three refusals.
Transcript Round(const Exports& api) {
  Transcript out;
  out.Add(api.RInCompo(0, 0, 0, 0));
  out.Add(api.GetTypOp());

  uint8_t identity[5][64] = {};
  api.Identity(identity[0], 63, identity[1], 63, identity[2], 63, identity[3], 63, identity[4], 63);
  out.Add(identity);

  std::vector<wchar_t> text(4001, L'\0');
  api.GetCompo(text.data(), 4000, 12, 0);
  out.AddText(text);
  TExtended lineA{}, lineB{};
  uint8_t endFlag = 0;
  for (int32_t line = 0; endFlag == 0 && line < 64; ++line) {
    std::fill(text.begin(), text.end(), L'\0');
    out.Add(api.PrintCompo(0, text.data(), 200, line, 9, 0, &lineA, &lineB, &endFlag, 0));
    out.AddText(text);
  }
  for (int32_t kind = 0; kind < 6; ++kind) {
    std::fill(text.begin(), text.end(), L'\0');
    api.GetValCompo(text.data(), 4000, kind, 9);
    out.AddText(text);
  }

  for (int32_t entry = 0; entry < 7; ++entry) {
    void* bitmap = nullptr;
    api.ImagCompo(entry, &bitmap, 0);
    AddPicture(out, bitmap);
    api.SupImage(&bitmap);
    out.Add(bitmap == nullptr);
  }

  HostArrayOf<TCompoRec> compos(1);
  TCompoRec& compo = compos[0];
  compo.Kind = 2;  // the potentiometer: four elements, a visual control
  compo.CompoCode = 0x11223344u;
  compo.Number = 7;
  out.Add(api.MakeCompo(0, 0, compos.Variable(), 0, 0, 0, 9));
  out.Add(api.ChangeCompo(0, 0, 0, compos.Variable(), 0, 0, 9));
  out.Add(api.NumChgCompo(0, 0, 0, compos.Variable(), 0, 0, 0, 0, 0));
  api.PointCompo(&compo);
  void* symbol = nullptr;
  api.DonneCompo(&symbol, &compo, 1);
  AddPicture(out, symbol);
  api.SupImage(&symbol);

  std::vector<wchar_t> values(200, L'\0');
  std::wcscpy(values.data(), L"4k7;3;;20;70;1;");
  api.CtlValCompo(values.data(), 199, compo.Kind, 9, 0, 0, 0);
  out.AddText(values);
  for (auto& field : compo.ParText) SetField(field, u"");
  SetField(compo.ParText[0], u"4k7");
  SetField(compo.ParText[1], u"3");
  SetField(compo.ParText[3], u"42.5");
  TVisualRec visual{};
  out.Add(api.TypeCompoVisual(compo, &visual, 0));
  out.Add(visual);

  HostArrayOf<TElemRec> elems(4);
  uint16_t slot = 0, counter = 0;
  out.Add(api.InitParCompo(0, 0, &slot, compos.Variable(), elems.Variable(), 0, &counter, 0, 9,
                           nullptr, 0));
  out.AddBytes(elems.First(), sizeof(TElemRec) * 4);
  out.Add(slot);
  out.Add(counter);
  out.AddBytes(&compo, sizeof compo);

  // Below the rating: a destruction message would carry the user's decimal separator, which
  // other tests change while this one runs.
  SampleCircuit circuit(SampleOfKind(KOVRIM_ELEM_STANDARD));
  TOperaRec op{};
  out.Add(circuit.CalCompo(api, 5));
  out.Add(circuit.CalOpera(api, &op));
  out.Add(circuit.Out());
  out.Add(circuit.Temperature());
  out.Add(op);
  out.AddBytes(circuit.Message(), 200 * sizeof(wchar_t));

  // Refusals: an index outside the array (locked), a length below the minimum (unlocked), an
  // element slot past the array in the middle of the elements.
  out.Add(Refused([&] { api.MakeCompo(0, 1, compos.Variable(), 0, 0, 0, 9); }));
  out.Add(Refused([&] { api.GetValCompo(text.data(), 0, 0, 9); }));
  HostArrayOf<TElemRec> tooFew(2);
  slot = 0;
  out.Add(Refused([&] {
    api.InitParCompo(0, 0, &slot, compos.Variable(), tooFew.Variable(), 0, &counter, 0, 9,
                     nullptr, 0);
  }));
  return out;
}

struct Resources {
  uint32_t freeTls;
  uint32_t handles;
  int64_t committed;
};

Resources Measure() {
  return {FreeTlsIndexes(), OpenHandles(), static_cast<int64_t>(CommittedPrivateBytes())};
}

}  // namespace

TEST(Reload, TwoThousandCyclesLeakNothingAndGiveTheSameResults) {
  HostWindow window;
  // The host's math library stays loaded, as a host's own library does: the cycles measure
  // the plug-in alone.
  HMODULE mathLibrary = LoadLibraryW((ExecutableFolder() + L"\\numlib.dll").c_str());
  ASSERT_NE(mathLibrary, nullptr);

  auto cycle = [&] {
    Plugin plugin;
    plugin.Bind(window.Handle(), 9);
    return Round(plugin.Api());
  };
  const Transcript first = cycle();
  ASSERT_GT(first.Bytes().size(), 10000u);
  for (int i = 0; i < 5; ++i) cycle();  // the heap's and the loader's first growth
  const Resources before = Measure();
  int differing = 0;
  for (int i = 0; i < kCycles; ++i)
    if (cycle().Bytes() != first.Bytes()) ++differing;
  const Resources after = Measure();
  std::printf("%d cycles: free TLS indexes %u -> %u, open handles %u -> %u, committed %+lld bytes\n",
              kCycles, before.freeTls, after.freeTls, before.handles, after.handles,
              static_cast<long long>(after.committed - before.committed));

  EXPECT_EQ(differing, 0);
  EXPECT_GE(after.freeTls, before.freeTls);
  EXPECT_LE(after.handles, before.handles);
  EXPECT_LE(after.committed - before.committed, kMemorySlack);
  EXPECT_TRUE(window.Reports().empty());
  FreeLibrary(mathLibrary);
}

TEST(Reload, PicturesOutliveTheModuleAndTheReloadedModuleDeletesThem) {
  HostWindow window;
  std::vector<void*> pictures;
  {
    Plugin plugin;
    plugin.Bind(window.Handle(), 9);
    for (int32_t entry = 0; entry < 7; ++entry) {
      void* bitmap = nullptr;
      plugin.Api().ImagCompo(entry, &bitmap, 0);
      pictures.push_back(bitmap);
    }
    TCompoRec compo{};
    compo.Kind = 3;
    void* symbol = nullptr;
    plugin.Api().DonneCompo(&symbol, &compo, 1);
    pictures.push_back(symbol);
  }
  ASSERT_EQ(GetModuleHandleW(L"Kovrim.dll"), nullptr);  // unloaded

  // Still pictures: their sizes are there and they draw into a device context of the host.
  HDC target = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateBitmap(256, 256, 1, 32, nullptr);
  HGDIOBJ oldCanvas = SelectObject(target, canvas);
  HDC source = CreateCompatibleDC(nullptr);
  for (void* picture : pictures) {
    BITMAP info{};
    ASSERT_EQ(GetObjectW(picture, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_GT(info.bmWidth, 0);
    EXPECT_GT(info.bmHeight, 0);
    HGDIOBJ old = SelectObject(source, picture);
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(BitBlt(target, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY));
    SelectObject(source, old);
  }
  DeleteDC(source);
  SelectObject(target, oldCanvas);
  DeleteObject(canvas);
  DeleteDC(target);

  Plugin reloaded;
  reloaded.Bind(window.Handle(), 9);
  for (void* picture : pictures) {
    void* handle = picture;
    reloaded.Api().SupImage(&handle);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(GetObjectType(picture), 0u);
  }
}
