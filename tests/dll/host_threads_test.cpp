// Eight host threads call every export on records of their own, each in its own language,
// while error reports go to a host window pumped by a thread of its own. Every result must
// equal the result of the same work done by one thread alone; a watchdog ends the process as
// a failure rather than let a deadlock hang the suite.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/sample_circuit.h"

using namespace refhost;

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 25;
constexpr uint16_t kLanguages[kThreads] = {1, 4, 7, 9, 10, 12, 16, 17};
constexpr char16_t kElseError10[] = u"0101;Kovrim.dll; Else, error = 10";

// The results of one round of work, byte for byte.
struct Digest {
  std::vector<uint8_t> bytes;
  std::u16string caption;  // TypeCompoVisual's caption: fetched in the language last stored
  int reportsDue = 0;      // error reports this round asked for

  void Add(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  template <class T>
  void Add(const T& value) { Add(&value, sizeof value); }
  void AddText(const wchar_t* t) { Add(t, sizeof(wchar_t) * (std::wcslen(t) + 1)); }
};

void AddBitmap(Digest& d, void* bitmap) {
  BITMAP info{};
  const int got = bitmap ? GetObjectW(bitmap, sizeof info, &info) : 0;
  d.Add(got != 0);
  d.Add(info.bmWidth);
  d.Add(info.bmHeight);
  d.Add(info.bmBitsPixel);
}

// One round of every export, on records this call owns, in language `lang`.
Digest Round(const Plugin& plugin, HWND window, uint16_t lang) {
  const Exports& api = plugin.Api();
  Digest d;
  std::vector<wchar_t> text(1024);

  if (api.PElectro) {
    ModuleList modules;
    modules.Add(u"numlib.dll", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(plugin.MathLibrary())));
    modules.Commit();
    api.PElectro(nullptr, window, lang, modules.Variable(), 0);
  }
  if (api.RInCompo) d.Add(api.RInCompo(0, 0, 0, 0));
  if (api.GetTypOp) d.Add(api.GetTypOp());
  if (api.Identity) {
    uint8_t bufs[5][256] = {};
    api.Identity(bufs[0], 255, bufs[1], 255, bufs[2], 255, bufs[3], 255, bufs[4], 255);
    d.Add(bufs);
  }
  if (api.GetCompo) {
    api.GetCompo(text.data(), 1000, lang, 0);
    d.AddText(text.data());
  }
  if (api.PrintCompo) {
    for (int32_t line = 0; line < 9; ++line) {
      TExtended a{}, b{};
      uint8_t end = 7;
      text[0] = 0;
      api.PrintCompo(0, text.data(), 500, line, lang, 0, &a, &b, &end, 0);
      d.AddText(text.data());
      d.Add(a);
      d.Add(b);
      d.Add(end);
    }
  }
  if (api.GetValCompo) {
    for (int32_t kind = -1; kind <= 6; ++kind) {
      api.GetValCompo(text.data(), 1000, kind, lang);
      d.AddText(text.data());
    }
  }
  if (api.ImagCompo && api.SupImage) {
    for (int32_t entry = 0; entry <= 6; ++entry) {
      void* bitmap = nullptr;
      api.ImagCompo(entry, &bitmap, 0);
      AddBitmap(d, bitmap);
      api.SupImage(&bitmap);
      d.Add(bitmap);
    }
  }
  auto compos = std::make_unique<HostArrayOf<TCompoRec>>(6);
  for (uint16_t kind = 0; kind < 6; ++kind) (*compos)[kind].Kind = kind;
  if (api.DonneCompo && api.SupImage) {
    for (int32_t kind = 0; kind < 6; ++kind) {
      void* bitmap = nullptr;
      api.DonneCompo(&bitmap, &(*compos)[kind], 1);
      AddBitmap(d, bitmap);
      api.SupImage(&bitmap);
    }
  }
  if (api.PointCompo)
    for (int32_t kind = 0; kind < 6; ++kind) api.PointCompo(&(*compos)[kind]);
  for (uint32_t i = 0; i < 6; ++i) {
    if (api.MakeCompo) d.Add(api.MakeCompo(0, i, compos->Variable(), 0, 0, 0, lang));
    if (api.ChangeCompo) d.Add(api.ChangeCompo(0, i, 0, compos->Variable(), 0, 0, lang));
    if (api.NumChgCompo) d.Add(api.NumChgCompo(0, i, 0, compos->Variable(), 0, 0, 0, 0, 0));
  }
  const char16_t* const texts[6][9] = {
      {u"4k7", u"0.25", u"E12", u"100", u"2", u"10", u"0.01"},
      {u"10k", u"0.5", u"E24", u"33", u"true"},
      {u"2k2", u"1", u"E6", u"12.5", u"false"},
      {u"1k", u"0.5", u"E24", u"3500", u"20"},
      {u"10", u"5", u"3"},
      {u"470", u"1", u"E96", u"50", u"1", u"5", u"0.5", u"3", u"true"}};
  for (uint16_t kind = 0; kind < 6; ++kind)
    for (int slot = 0; slot < 9 && texts[kind][slot]; ++slot)
      SetField((*compos)[kind].ParText[slot], texts[kind][slot]);
  if (api.TypeCompoVisual) {
    for (uint16_t kind = 0; kind < 6; ++kind) {
      TVisualRec visual{};
      d.Add(api.TypeCompoVisual((*compos)[kind], &visual, 0));
      d.caption = std::u16string(visual.VisCaption);
      std::memset(visual.VisCaption, 0, sizeof visual.VisCaption);
      d.Add(visual);
    }
  }
  if (api.InitParCompo) {
    HostArrayOf<TElemRec> elems(12);
    uint16_t slot = 0, counter = 0;
    for (uint32_t kind = 0; kind < 6; ++kind) {
      d.Add(api.InitParCompo(0, kind, &slot, compos->Variable(), elems.Variable(), 0, &counter,
                             0, lang, nullptr, 0));
      ++slot;
    }
    d.Add(slot);
    d.Add(counter);
    d.Add(elems.Bytes().data(), elems.Bytes().size());
  }
  d.Add(compos->Bytes().data(), compos->Bytes().size());
  if (api.CtlValCompo) {
    const wchar_t* const values[] = {L"4k7;0.25;E12;100;2;10;0.01;", L"10k;0.5;E24;33;true;",
                                     L"abc;x;e12;100;True;",        L"1k;0.5;E24;3500;20;",
                                     L"0;0;0;",                     L"470;1;E96;50;1;5;0.5;3;true;"};
    for (int32_t kind = 0; kind < 6; ++kind) {
      std::wcscpy(text.data(), values[kind]);
      api.CtlValCompo(text.data(), 500, kind, lang, 0, 0, 0);
      d.AddText(text.data());
    }
  }
  if (api.CalCompo) {
    for (uint16_t kind : {0, 3, 4, 5}) {
      for (uint32_t mode = 0; mode <= 7; ++mode) {
        SampleParameters p = SampleOfKind(kind);
        p.parVal[1] = 0.01;  // a low rating: every mode-5 call appends a destruction message
        SampleCircuit c(p);
        for (int step = 0; step < 3; ++step) {
          d.Add(c.CalCompo(api, mode, lang));
          d.Add(c.OutValue());
          d.Add(c.Currents().Bytes().data(), c.Currents().Bytes().size());
          d.Add(c.LastVoltages().Bytes().data(), c.LastVoltages().Bytes().size());
          d.Add(c.Temps().Bytes().data(), c.Temps().Bytes().size());
          d.Add(c.Status());
        }
        d.AddText(c.Message());
      }
    }
    // An element of a chain is not calculated here: error 10 to the host window.
    SampleCircuit chain(SampleOfKind(KOVRIM_ELEM_STANDARD));
    chain.Element().ElemKind = KOVRIM_ELEM_CHAIN;
    d.Add(chain.CalCompo(api, 1, lang));
    ++d.reportsDue;
  }
  if (api.CalOpera) {
    for (uint16_t kind : {0, 3, 4, 5, 23}) {
      SampleCircuit c(SampleOfKind(kind));
      TOperaRec op{};
      d.Add(c.CalOpera(api, &op, lang));
      d.Add(op);
    }
  }
  return d;
}

}  // namespace

TEST(Threads, EveryExportFromEightThreadsGivesTheSingleThreadedResults) {
  Plugin plugin;
  HostWindow window(true);  // pumped by its own thread: reports block until it handles them

  // One thread alone: the expected result of each language.
  std::vector<Digest> expected;
  for (uint16_t lang : kLanguages) expected.push_back(Round(plugin, window.Handle(), lang));
  std::set<std::u16string> captions;
  for (const Digest& d : expected) captions.insert(d.caption);
  window.Clear();

  std::atomic<bool> go{false};
  std::atomic<int> finished{0};
  std::vector<int> mismatches(kThreads, 0), strayCaptions(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int round = 0; round < kRounds; ++round) {
        const Digest d = Round(plugin, window.Handle(), kLanguages[t]);
        if (d.bytes != expected[t].bytes) ++mismatches[t];
        // The caption follows the language last stored by any thread: one of those in use.
        if (!captions.count(d.caption)) ++strayCaptions[t];
      }
      ++finished;
    });
  }
  go = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (finished.load() < kThreads) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "watchdog: %d of %d threads still running after 120 s: deadlock\n",
                   kThreads - finished.load(), kThreads);
      std::fflush(stderr);
      TerminateProcess(GetCurrentProcess(), 3);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (std::thread& th : threads) th.join();

  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(mismatches[t], 0) << "thread " << t << " (language " << kLanguages[t] << ")";
    EXPECT_EQ(strayCaptions[t], 0) << "thread " << t;
  }
  const auto reports = window.Reports();
  EXPECT_EQ(static_cast<int>(reports.size()), kThreads * kRounds * expected[0].reportsDue);
  for (const auto& r : reports) EXPECT_EQ(r, kElseError10);
  // Each report's three messages arrive in order, not interleaved with another report's.
  const auto messages = window.Messages();
  for (size_t i = 0; i + 2 < messages.size(); i += 3) {
    EXPECT_EQ(messages[i].message, static_cast<UINT>(KOVRIM_MSG_BUFFER));
    EXPECT_EQ(messages[i + 1].message, static_cast<UINT>(KOVRIM_MSG_SHOW));
    EXPECT_EQ(messages[i + 2].message, static_cast<UINT>(KOVRIM_MSG_DONE));
  }
  EXPECT_TRUE(plugin.LockIsFree());
}
