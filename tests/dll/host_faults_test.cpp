// A fault inside an export (here a bad buffer address from the host) reaches the host as the
// access violation it is; when the host catches it and goes on, CompoLock is free and its x87
// control word is its own again.
#include <gtest/gtest.h>

#include <functional>

#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/seh.h"
#include "refhost/x87_state.h"

using namespace refhost;

TEST(BindingFaults, AFaultUnderTheLockReleasesItOnTheWayOut) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  const Exports& api = plugin.Api();
  auto* const bad = reinterpret_cast<wchar_t*>(0x10);  // no memory lives there

  HostArrayOf<TCompoRec> compos(1);
  HostArrayOf<TElemRec> elems(1);
  HostArrayOf<TExtended> arrays(1);
  uint16_t status = 0;
  const struct {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"GetCompo", [&] { api.GetCompo(bad, 100, 9, 0); }},
      {"CtlValCompo", [&] { api.CtlValCompo(bad, 100, 0, 9, 0, 0, 0); }},
      {"CalCompo", [&] {
         api.CalCompo(3, compos.Variable(), elems.Variable(), 9, 0, 0, arrays.Variable(),
                      arrays.Variable(), reinterpret_cast<TExtended*>(bad), arrays.Variable(), 0,
                      0, arrays.Variable(), ExtendedSlot(0), ExtendedSlot(25), ExtendedSlot(1), 0,
                      nullptr, 0, 0, &status, TUnused8{});
       }},
  };
  const uint16_t saved = ControlWord();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetControlWord(0x1332);
    const uint16_t host = ControlWord();
    EXPECT_EQ(Refused([&] { c.call(); }), static_cast<uint32_t>(EXCEPTION_ACCESS_VIOLATION));
    EXPECT_EQ(ControlWord(), host);
    SetControlWord(saved);
    EXPECT_TRUE(plugin.LockIsFree());
  }
  EXPECT_TRUE(window.Messages().empty());
}
